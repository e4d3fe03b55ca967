#include "FixtureServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// A rule matches when the path is equal ignoring case and every pair in query occurs in the
// request. An empty query therefore matches any query.
struct TRule {
    QString path;
    QList<std::pair<QString, QString>> query;
    TFixtureServer::TAnswer answer;
};

QByteArray ToBytes(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string ToStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A proxy receives the whole address; a server, the path and query.
QUrl TargetUrl(const QByteArray& target) {
    const QUrl url = QUrl::fromEncoded(target);
    return url.scheme().isEmpty() ? QUrl::fromEncoded("http://fixture" + target) : url;
}

// Extra items in the request are allowed, and an empty pairs list holds for any query. For
// example, ("IMDBID", "0087332") holds for "?imdbid=0087332&x=1" but not for "?imdbid=1", because
// keys ignore case and values do not.
bool QueryHolds(const QUrlQuery& query, const QList<std::pair<QString, QString>>& pairs) {
    for (const auto& [key, value] : pairs) {
        bool found = false;
        for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
            found = found || (k.compare(key, Qt::CaseInsensitive) == 0 && v == value);
        if (!found)
            return false;
    }
    return true;
}

// The suffix decides, ignoring case, so "A.JPG" is sent as image/jpeg.
QByteArray ContentTypeOfFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "image/jpeg";
    if (suffix == u"xml")
        return "application/xml; charset=utf-8";
    if (suffix == u"json")
        return "application/json; charset=utf-8";
    return "text/html"; // saved pages name their charset in their <meta>
}

// A saved file holding a whole response (status line, headers, blank line, body).
TFixtureServer::TAnswer AnswerFromResponse(const QByteArray& bytes) {
    TFixtureServer::TAnswer answer;
    // The CRLF blank line is tried first and a bare LF pair second. gap is the length of whichever
    // separator was searched for, and it is fixed before split is reassigned. For example,
    // "HTTP/1.1 302 Found\nLocation: /x\n\n" splits at the LF pair with gap 2, giving status 302,
    // location "/x" and an empty body.
    qsizetype split = bytes.indexOf("\r\n\r\n");
    const qsizetype gap = split >= 0 ? 4 : 2;
    if (split < 0)
        split = bytes.indexOf("\n\n");
    const QList<QByteArray> lines = bytes.left(split).split('\n');
    // The status is the second space-separated word of the first line, so "HTTP/1.1 404 Not Found"
    // gives 404.
    answer.status = lines.value(0).split(' ').value(1).toInt();
    answer.body = split < 0 ? QByteArray() : bytes.mid(split + gap);
    // The Page default is dropped, so only a Content-Type named in the file is sent.
    answer.contentType.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-type")
            answer.contentType = value;
        else if (name == "location")
            answer.location = value;
        else if (name != "content-length" && name != "transfer-encoding" &&
                 name != "content-encoding" && name != "connection" && !name.isEmpty())
            answer.headers.append({name, value});
    }
    return answer;
}

} // namespace

TFixtureServer::TAnswer TFixtureServer::TAnswer::Page(const QByteArray& body,
                                                      const QByteArray& contentType) {
    TAnswer answer;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

// Status 200 with no body and the default HTML content type.
TFixtureServer::TAnswer TFixtureServer::TAnswer::Empty() {
    return Page({});
}

// For example, Error(500) answers status 500 with the body "<html><body>error 500</body></html>".
TFixtureServer::TAnswer TFixtureServer::TAnswer::Error(int status) {
    TAnswer answer;
    answer.status = status;
    answer.body = "<html><body>error " + QByteArray::number(status) + "</body></html>";
    return answer;
}

// Carries no body; serve turns location into the Location header.
TFixtureServer::TAnswer TFixtureServer::TAnswer::Redirect(const QByteArray& location, int status) {
    TAnswer answer;
    answer.status = status;
    answer.location = location;
    return answer;
}

// Returns a delayed copy and leaves this answer unchanged, so the same answer can be programmed
// both fast and slow.
TFixtureServer::TAnswer TFixtureServer::TAnswer::slow(int ms) const {
    TAnswer answer = *this;
    answer.delayMs = ms;
    return answer;
}

// For example, "a=1+2&b=%2B&&c" gives ("a", "1 2"), ("b", "+") and ("c", empty). Empty items
// between ampersands are skipped.
QList<std::pair<QString, QString>> TFixtureServer::TRequest::form() const {
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& item : body.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype equals = item.indexOf('=');
        // The '+' is replaced before percent-decoding, so an encoded "%2B" survives as a literal
        // plus.
        const auto decode = [](QByteArray part) {
            return QUrl::fromPercentEncoding(part.replace('+', ' '));
        };
        fields.append(
            {decode(item.left(equals)), equals < 0 ? QString() : decode(item.mid(equals + 1))});
    }
    return fields;
}

class TFixtureServer::TImpl {
public:
    explicit TImpl(const QString& pagesFolder)
        : m_pagesFolder(pagesFolder) {
        // One handler serves both methods, and the ".*" pattern makes every path reach it.
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        // cpp-httplib takes this timeout in seconds, so an idle kept-alive connection is held for
        // about one second.
        m_server.set_keep_alive_timeout(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // bind_to_any_port returns a negative value when binding fails.
        if (m_port <= 0)
            throw std::runtime_error("fixture server: no free port");
        // listen_after_bind blocks on this thread until m_server.stop() is called.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the join would hang.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The flag is set and the waiters are woken before stop() and join. Otherwise a handler still
    // inside a slow answer would keep join waiting for its full delay.
    ~TImpl() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }

    void addRule(TRule rule) {
        const std::lock_guard lock(m_mutex);
        m_rules.append(std::move(rule));
    }

    void setOthers(const TAnswer& answer) {
        const std::lock_guard lock(m_mutex);
        m_others = answer;
    }

    // Returns a copy taken under the lock, so the test reads a consistent snapshot while handlers
    // keep appending.
    QList<TRequest> requests() const {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // If the server starts stopping during the delay, the handler returns with the response
    // untouched.
    void serve(const httplib::Request& request, httplib::Response& response) {
        const TRequest recorded = record(request);
        const TAnswer answer = answerFor(recorded);
        if (!waitUnlessStopping(answer.delayMs))
            return;
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            response.set_header(ToStd(name), ToStd(value));
        if (!answer.location.isEmpty())
            response.set_header("Location", ToStd(answer.location));
        response.set_content(ToStd(answer.body), ToStd(answer.contentType));
    }

    // Requests are recorded before any answer or delay, so even slow or abandoned requests show up
    // in requests(). Header names are lower-cased to match TRequest::header.
    TRequest record(const httplib::Request& request) {
        TRequest recorded;
        recorded.method = ToBytes(request.method);
        recorded.target = ToBytes(request.target);
        const QUrl url = TargetUrl(recorded.target);
        recorded.path = url.path(QUrl::FullyDecoded);
        recorded.query = QUrlQuery(url);
        for (const auto& [name, value] : request.headers)
            recorded.headers.insert(ToBytes(name).toLower(), ToBytes(value));
        recorded.body = ToBytes(request.body);
        const std::lock_guard lock(m_mutex);
        m_requests.append(recorded);
        return recorded;
    }

    // The lock is released while the pages folder is read and taken again for the fallback. For
    // example, with rules ("/a", {}) and ("/a", {imdbid=1}), a request for "/a?imdbid=1" gets the
    // second rule and "/a?imdbid=2" gets the first.
    TAnswer answerFor(const TRequest& request) const {
        {
            const std::lock_guard lock(m_mutex);
            const TRule* best = nullptr;
            // Using >= lets a later rule win among rules with the same number of pairs.
            for (const TRule& rule : m_rules)
                if (rule.path.compare(request.path, Qt::CaseInsensitive) == 0 &&
                    QueryHolds(request.query, rule.query) &&
                    (!best || rule.query.size() >= best->query.size()))
                    best = &rule;
            if (best)
                return best->answer;
        }
        if (const auto file = fileAnswer(request.path))
            return *file;
        const std::lock_guard lock(m_mutex);
        return m_others.value_or(TAnswer::Error(404));
    }

    // The leading slash is dropped, so "/p/a.html" is read as pagesFolder/p/a.html. A path holding
    // ".." anywhere is refused. A file that starts with "HTTP/" is replayed as a whole saved
    // response.
    std::optional<TAnswer> fileAnswer(const QString& path) const {
        if (m_pagesFolder.isEmpty() || path.contains(u".."))
            return std::nullopt;
        QFile file(QDir(m_pagesFolder).filePath(path.mid(1)));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        if (bytes.startsWith("HTTP/"))
            return AnswerFromResponse(bytes);
        return TAnswer::Page(bytes, ContentTypeOfFile(path));
    }

    // False when the server is stopping meanwhile.
    bool waitUnlessStopping(int delayMs) {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, std::chrono::milliseconds(delayMs),
                                [this] { return m_stopping; });
    }

    const QString m_pagesFolder;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;

    // Mutable so that the const members answerFor and requests can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QList<TRule> m_rules;
    // An empty optional means the fallback is a 404 error page.
    std::optional<TAnswer> m_others;
    QList<TRequest> m_requests;
};

// The constructor of TImpl throws std::runtime_error when no port can be bound, and returns only
// once the server loop is running.
TFixtureServer::TFixtureServer(const QString& pagesFolder)
    : m_impl(std::make_unique<TImpl>(pagesFolder)) {}

TFixtureServer::~TFixtureServer() = default;

quint16 TFixtureServer::port() const {
    return static_cast<quint16>(m_impl->port());
}

QString TFixtureServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString TFixtureServer::url(const QString& pathAndQuery) const {
    return baseUrl() + pathAndQuery;
}

// With no query pairs, this rule matches any query for the path but loses to any matching rule
// that has pairs.
void TFixtureServer::answer(const QString& path, const TAnswer& answer) {
    m_impl->addRule({path, {}, answer});
}

void TFixtureServer::answer(const QString& path, const QList<std::pair<QString, QString>>& query,
                            const TAnswer& answer) {
    m_impl->addRule({path, query, answer});
}

void TFixtureServer::answerOthers(const TAnswer& answer) {
    m_impl->setOthers(answer);
}

QList<TFixtureServer::TRequest> TFixtureServer::requests() const {
    return m_impl->requests();
}

// Takes a full copy of the list just to count it.
qsizetype TFixtureServer::requestCount() const {
    return m_impl->requests().size();
}
