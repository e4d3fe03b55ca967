/*
 * Shows three check boxes for the disk scan, filled from ReadSearchHDSettings. They are written to
 * the SearchHD section of the settings file only when OK is pressed; cancel leaves the file as it
 * was.
 */
#include "acquire/ui/AddMovieBySearchHD_OptionFrm.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/ui/UserFont.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TAddMovieBySearchHD_OptionFrm::TAddMovieBySearchHD_OptionFrm(const QString& settingsFile,
                                                             QWidget* parent)
    : QDialog(parent)
    , m_settingsFile(settingsFile)
    , m_checkNfo(new QCheckBox(QStringLiteral("读取文件夹中NFO文件的内容和IMDb编号"), this))
    , m_checkPoster(new QCheckBox(QStringLiteral("导入文件夹中的海报图片"), this))
    , m_autoAddCover(
          new QCheckBox(QStringLiteral("未下载到封面时使用文件夹中的图片作为封面"), this)) {
    setObjectName(QStringLiteral("TAddMovieBySearchHD_OptionFrm"));
    setWindowTitle(QStringLiteral("搜索硬盘添加影片参数设置"));
    m_checkNfo->setObjectName(QStringLiteral("chk_CheckNFO"));
    m_checkPoster->setObjectName(QStringLiteral("chk_CheckPoster"));
    m_autoAddCover->setObjectName(QStringLiteral("chk_AutoAddCover"));
    // The starting state comes from the settings reader, while save writes the keys by name; the
    // two sides meet only through those key names.
    const TSearchHDSettings settings = ReadSearchHDSettings(settingsFile);
    m_checkNfo->setChecked(settings.checkNFO);
    m_checkPoster->setChecked(settings.checkPoster);
    m_autoAddCover->setChecked(settings.autoAddCover);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btn_OK"));
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    // save runs before accept, so the choices are on disk by the time exec returns to the caller.
    connect(ok, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_checkNfo);
    layout->addWidget(m_checkPoster);
    layout->addWidget(m_autoAddCover);
    layout->addWidget(buttons);
    ApplyUserFont(this);
}

void TAddMovieBySearchHD_OptionFrm::save() {
    TIniFile ini(m_settingsFile, SystemAnsiCodePage());
    const QString section = QStringLiteral("SearchHD");
    // The keys are written as spelled here, with "Check_poster" shaped unlike the other two.
    ini.WriteBool(section, QStringLiteral("CheckNFO"), m_checkNfo->isChecked());
    ini.WriteBool(section, QStringLiteral("Check_poster"), m_checkPoster->isChecked());
    ini.WriteBool(section, QStringLiteral("AutoAddCover"), m_autoAddCover->isChecked());
}
