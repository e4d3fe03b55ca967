#pragma once

#include "online/OptionsModel.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class TUserPrompt;

// "代理服务器设置": the proxy the film sites are fetched through. "确定" writes
// the section "Proxy" of the settings file (only what changed), "取消" nothing.
class TProxyFrm : public QDialog {
    Q_OBJECT

public:
    // The settings file and "IMDb.ini" default to those in the program folder.
    explicit TProxyFrm(TUserPrompt& prompt, QWidget* parent = nullptr);
    TProxyFrm(TUserPrompt& prompt, const QString& settingsPath, const QString& imdbAddressPath,
              QWidget* parent = nullptr);

private:
    void save();

    TUserPrompt& m_prompt;
    TOptionsModel m_model;
    QCheckBox* m_useProxy;
    QGroupBox* m_group;
    QLineEdit* m_server;
    QLineEdit* m_port;
    QLineEdit* m_user;
    QLineEdit* m_password;
};

// Said wherever the proxy password is typed.
QString ProxyPasswordNote();
