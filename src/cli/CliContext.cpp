#include "cli/CliContext.h"

#include "app/Settings.h"
#include "db/ConnectParams.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

TCliContext::TCliContext()
    : m_out(stdout)
    , m_err(stderr) {}

QString TCliContext::cataloguePath() const {
    if (!catalogue.isEmpty())
        return QFileInfo(catalogue).absoluteFilePath();
    return ReadDatabaseLocation(home + QStringLiteral("vovo.cfg"), home);
}

std::unique_ptr<TDatabase> TCliContext::openCatalogue() const {
    const TDatabaseAccount account = ReadDatabaseAccount(home + QStringLiteral("vovo.cfg"));
    TConnectParams params;
    params.userName = account.userName;
    params.password = account.password;
    return TDatabase::open(cataloguePath(), params);
}

std::unique_ptr<TDatabase> TCliContext::openCatalogueIfPresent() const {
    if (catalogue.isEmpty() && !QFileInfo::exists(cataloguePath()))
        return nullptr;
    return openCatalogue();
}

int TCliContext::fail(const QString& message) {
    m_err << "yingxia-cli: " << message << Qt::endl;
    return 1;
}
