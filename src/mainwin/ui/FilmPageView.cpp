#include "mainwin/ui/FilmPageView.h"

#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMetaObject>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using TCreateBrowser = QWidget* (*)(QWidget*);

// The page-view module is looked for beside the program, then where it was
// built (a build run from elsewhere). Loaded once; it stays for the process.
struct TBrowserModule {
    TCreateBrowser create = nullptr;
    QString problem;

    TBrowserModule() {
        const QString name = QStringLiteral("yingxia-pageview");
        for (const QString& folder :
             {QCoreApplication::applicationDirPath(), QStringLiteral(YINGXIA_MODULE_DIR)}) {
            QLibrary library(QDir(folder).filePath(name));
            if (!library.load()) {
                problem = library.errorString();
                continue;
            }
            create = reinterpret_cast<TCreateBrowser>(library.resolve("YingxiaCreatePageBrowser"));
            if (create)
                return;
            problem = library.errorString();
        }
    }
};

const TBrowserModule& BrowserModule() {
    static const TBrowserModule module;
    return module;
}

} // namespace

TFilmPageView::TFilmPageView(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const TBrowserModule& module = BrowserModule();
    if (module.create)
        m_browser = module.create(this);
    if (!m_browser) {
        auto* missing = new QLabel(QStringLiteral("无法载入页面视图组件：") + module.problem, this);
        missing->setWordWrap(true);
        missing->setAlignment(Qt::AlignCenter);
        layout->addWidget(missing);
        return;
    }
    layout->addWidget(m_browser);
    setFocusProxy(m_browser);
    // By name: the module's class is not known to this program.
    connect(m_browser, SIGNAL(loadFinished(bool)), this, SIGNAL(pageLoaded(bool)));
    connect(m_browser, SIGNAL(externalLinkClicked(QUrl)), this, SLOT(openExternally(QUrl)));
}

void TFilmPageView::showPageFile(const QString& path) {
    if (m_browser)
        QMetaObject::invokeMethod(m_browser, "showPageFile", Q_ARG(QString, path));
    else
        QTimer::singleShot(0, this, [this] { emit pageLoaded(false); });
}

void TFilmPageView::clearPage() {
    if (m_browser)
        QMetaObject::invokeMethod(m_browser, "clearPage");
}

// A link that silently does nothing looks broken: say why it did not open.
void TFilmPageView::openExternally(const QUrl& url) {
    if (const QString problem = OpenUrlProblem(url.toString()); !problem.isEmpty())
        emit browserFailed(problem);
}
