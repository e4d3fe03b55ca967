#pragma once

#include <QByteArray>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QUrlQuery>

#include <memory>
#include <utility>

// A loopback HTTP server for the online tests, on its own thread and a free
// port of 127.0.0.1. It serves the files of a pages folder by their path and
// answers programmed for a path (and, optionally, query keys): pages, empty
// answers, HTTP errors, redirects, slow answers. Every request is recorded for
// the test to check. Stopped and joined by the destructor.
class TFixtureServer {
public:
    struct TAnswer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        int delayMs = 0;     // wait this long before answering
        QByteArray location; // the target of a redirect
        QList<std::pair<QByteArray, QByteArray>> headers;

        static TAnswer Page(const QByteArray& body,
                            const QByteArray& contentType = "text/html; charset=utf-8");
        static TAnswer Empty();
        static TAnswer Error(int status);
        static TAnswer Redirect(const QByteArray& location, int status = 302);
        TAnswer slow(int ms) const;
    };

    struct TRequest {
        QByteArray method;
        QByteArray target; // as sent: path and query, or a whole address when used as a proxy
        QString path;      // decoded path
        QUrlQuery query;
        QMultiMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        // The fields of a form body in their order, decoded.
        QList<std::pair<QString, QString>> form() const;
    };

    explicit TFixtureServer(const QString& pagesFolder = QString());
    ~TFixtureServer();
    TFixtureServer(const TFixtureServer&) = delete;
    TFixtureServer& operator=(const TFixtureServer&) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>" and that followed by pathAndQuery.
    QString baseUrl() const;
    QString url(const QString& pathAndQuery) const;

    // The answer to requests for path (compared case-insensitively, as the
    // service's server does) whose query holds each of the given key=value
    // pairs (keys case-insensitive). The rule with the most pairs wins; among
    // equals, the later one.
    void answer(const QString& path, const TAnswer& answer);
    void answer(const QString& path, const QList<std::pair<QString, QString>>& query,
                const TAnswer& answer);
    // The answer to any request no rule and no file matches (instead of 404),
    // e.g. for a server that stands in for a proxy.
    void answerOthers(const TAnswer& answer);

    QList<TRequest> requests() const;
    qsizetype requestCount() const;

private:
    class TImpl;
    std::unique_ptr<TImpl> m_impl;
};
