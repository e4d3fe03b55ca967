#pragma once

#include "app/UserPrompt.h"

#include <QTextStream>

// What a window would show, on standard error: messages as lines (prefixed
// with the film they concern, when set), and questions answered "no", since
// nobody is there to answer them.
class TCliPrompt : public TUserPrompt {
public:
    explicit TCliPrompt(QTextStream& err)
        : m_err(err) {}

    void setFilm(int filmId) { m_prefix = QStringLiteral("影片 %1：").arg(filmId); }
    void line(const QString& text) { m_err << m_prefix << OneLine(text) << Qt::endl; }

    void showMessage(Icon, const QString&, const QString& text) override { line(text); }
    bool askYesNo(const QString&, const QString& text, bool) override {
        line(text + QStringLiteral("（回答：否）"));
        return false;
    }

private:
    static QString OneLine(QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    }

    QTextStream& m_err;
    QString m_prefix;
};
