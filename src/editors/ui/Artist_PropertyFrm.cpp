/*
 * Shows one person's fields through a TArtistEditor, which reads and saves the record. m_photo
 * holds the JPEG bytes that are kept. It is filled only when a picture decodes, and updateButtons
 * reads it to enable the clear button. The IMDb number drives the online update, which runs
 * through the given runner or through the download window. The update only fills boxes for which
 * the service returned text. Saving asks the editor for a problem first, and the dialog is
 * accepted only when the save succeeds.
 */
#include "editors/ui/Artist_PropertyFrm.h"

#include "app/Failure.h"
#include "app/UserPrompt.h"
#include "app/ui/UserFont.h"
#include "mainwin/ui/FileChooser.h"
#include "model/PersonRecords.h"
#include "online/PersonDownload.h"
#include "online/ui/Msg_DownLoadPersonInfofrm.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize PhotoSize(150, 200);

// With autoDefault off, pressing Enter in a line edit does not click one of these buttons in the
// dialog.
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QLineEdit* Edit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// A missing chooser is created here and owned, so the destructor deletes only one the dialog made
// itself.
TArtist_PropertyFrm::TArtist_PropertyFrm(TDatabase& database, TUserPrompt& prompt, int personId,
                                         QWidget* parent, TOnlineFlowRunner* runner,
                                         TFileChooser* chooser)
    : QDialog(parent)
    , m_editor(database, personId)
    , m_prompt(prompt)
    , m_runner(runner)
    , m_chooser(chooser ? chooser : new TFileChooser)
    , m_ownChooser(!chooser) {
    setObjectName(QStringLiteral("TArtist_PropertyFrm"));
    setWindowTitle(m_editor.isNew() ? QStringLiteral("新增艺术家资料")
                                    : QStringLiteral("编辑艺术家资料"));
    // Widgets are built before load, which writes into them. updateButtons comes last, so the
    // clear button reflects a loaded photo.
    build();
    ApplyUserFont(this);
    if (!m_editor.isNew())
        load();
    updateButtons();
}

TArtist_PropertyFrm::~TArtist_PropertyFrm() {
    if (m_ownChooser)
        delete m_chooser;
}

void TArtist_PropertyFrm::build() {
    m_name = Edit("cxEdt_Name", this);
    m_englishName = Edit("cxEdt_EnglishName", this);
    m_imdbId = Edit("cxEdt_IMDBID", this);
    m_imdbId->setPlaceholderText(QStringLiteral("nm 之后的数字"));
    m_birthday = Edit("cxEdt_Birthday", this);
    m_biography = new QPlainTextEdit(this);
    m_biography->setObjectName(QStringLiteral("cxMemo_Biography"));
    // The update button follows the IMDb box as it is typed in.
    connect(m_imdbId, &QLineEdit::textChanged, this, [this] { updateButtons(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("中文名："), m_name);
    form->addRow(QStringLiteral("英文名："), m_englishName);
    form->addRow(QStringLiteral("IMDB编号："), m_imdbId);
    form->addRow(QStringLiteral("生日："), m_birthday);
    form->addRow(QStringLiteral("生平："), m_biography);

    m_photoBox = new QLabel(this);
    m_photoBox->setObjectName(QStringLiteral("img_Photo"));
    m_photoBox->setFixedSize(PhotoSize);
    m_photoBox->setAlignment(Qt::AlignCenter);
    m_photoBox->setFrameShape(QFrame::StyledPanel);
    m_photoBox->setToolTip(QStringLiteral("相片（右键载入或清除）"));
    // The load and clear actions added below appear as the box's right-click menu.
    m_photoBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* loadAction = new QAction(QStringLiteral("载入相片……"), m_photoBox);
    auto* clearAction = new QAction(QStringLiteral("清除相片"), m_photoBox);
    m_photoBox->addAction(loadAction);
    m_photoBox->addAction(clearAction);
    connect(loadAction, &QAction::triggered, this, [this] { choosePhoto(); });
    connect(clearAction, &QAction::triggered, this, [this] { clearPhoto(); });
    QPushButton* loadPhoto = Button(QStringLiteral("载入"), "btn_LoadPhoto", this);
    m_clearPhoto = Button(QStringLiteral("清除"), "btn_ClearPhoto", this);
    connect(loadPhoto, &QPushButton::clicked, this, [this] { choosePhoto(); });
    connect(m_clearPhoto, &QPushButton::clicked, this, [this] { clearPhoto(); });
    auto* photoButtons = new QHBoxLayout;
    photoButtons->addWidget(loadPhoto);
    photoButtons->addWidget(m_clearPhoto);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(new QLabel(QStringLiteral("相片："), this));
    photoColumn->addWidget(m_photoBox);
    photoColumn->addLayout(photoButtons);
    photoColumn->addStretch();

    auto* fields = new QHBoxLayout;
    fields->addLayout(form, 1);
    fields->addLayout(photoColumn);

    m_update = Button(QStringLiteral("更新资料"), "btn_Update", this);
    QPushButton* saveButton = Button(QStringLiteral("保存"), "btn_Save", this);
    QPushButton* cancel = Button(QStringLiteral("取消"), "btn_Cancel", this);
    connect(m_update, &QPushButton::clicked, this, [this] { updateOnline(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_update);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    m_name->setMinimumWidth(300);
    // The biography box is set at least 180 pixels high, 20 less than the photo height.
    m_biography->setMinimumHeight(PhotoSize.height() - 20);
}

// Leaves the boxes empty when reading fails (RunCommand returns false) or when the editor finds no
// stored person.
void TArtist_PropertyFrm::load() {
    std::optional<TArtistFields> stored;
    if (!RunCommand(m_prompt, QStringLiteral("无法读取艺术家资料。"),
                    [&] { stored = m_editor.load(); }) ||
        !stored)
        return;
    m_name->setText(stored->name);
    m_englishName->setText(stored->englishName);
    m_imdbId->setText(stored->imdbId);
    m_birthday->setText(stored->birthday);
    m_biography->setPlainText(stored->biography);
    showPhoto(stored->photo);
}

// A picture that does not decode leaves the box empty, as no picture would.
void TArtist_PropertyFrm::showPhoto(const QByteArray& jpeg) {
    QPixmap picture;
    // The empty, undecodable and null cases all clear m_photo, so no bytes are kept without a
    // picture to show.
    if (jpeg.isEmpty() || !picture.loadFromData(jpeg) || picture.isNull()) {
        clearPhoto();
        return;
    }
    m_photo = jpeg;
    // The picture is fitted to the box keeping its proportions. For example, a 300×300 image shows
    // at about 150×150 in the 150×200 box.
    m_photoBox->setPixmap(picture.scaled(m_photoBox->contentsRect().size(), Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation));
    updateButtons();
}

// Returns false when the file is refused, with the reason shown. It also returns false when the
// file reads but does not decode; then the box is cleared without a message.
bool TArtist_PropertyFrm::loadPhotoFile(const QString& path) {
    QString problem;
    const std::optional<QByteArray> jpeg = ReadPersonPhoto(path, &problem);
    if (!jpeg) {
        m_prompt.error(QStringLiteral("无法载入相片：") + problem);
        return false;
    }
    showPhoto(*jpeg);
    return !m_photo.isEmpty();
}

void TArtist_PropertyFrm::clearPhoto() {
    m_photo.clear();
    m_photoBox->clear();
    updateButtons();
}

void TArtist_PropertyFrm::choosePhoto() {
    const QString path = m_chooser->openPicture(this, QString());
    // An empty path means the user cancelled, and then the photo is left as it was.
    if (!path.isEmpty())
        loadPhotoFile(path);
}

// What the service leaves empty keeps what the boxes hold: a person it does
// not know must not lose what the user typed.
void TArtist_PropertyFrm::updateOnline() {
    // An empty number does nothing. The update button is disabled in that case anyway.
    const QString imdbId = m_imdbId->text().trimmed();
    if (imdbId.isEmpty())
        return;
    // The number is checked before any download starts, so a malformed number only shows a hint.
    if (const QString problem = TArtistEditor::imdbProblem(imdbId); !problem.isEmpty()) {
        m_prompt.hint(problem);
        return;
    }
    const QString nameCn = m_name->text().trimmed();
    // The display name joins the two names with a space and trims the result. For example, an
    // empty Chinese name with "Tom Hanks" gives "Tom Hanks".
    const QString displayName = QString(nameCn + u' ' + m_englishName->text()).trimmed();
    const TPersonDownloadResult download =
        m_runner ? DownloadPerson(*m_runner, displayName, imdbId, nameCn)
                 : DownloadPersonInfo(this, displayName, imdbId, nameCn);
    // A cancelled or failed download changes no box.
    if (download.result != TOnlineFlow::Done)
        return;
    const TDownloadedPerson& person = download.person;
    const auto take = [](QLineEdit* box, const QString& text) {
        if (!text.isEmpty())
            box->setText(text);
    };
    take(m_name, person.nameCn);
    take(m_englishName, person.nameEn);
    take(m_birthday, person.birthday);
    if (!person.biography.isEmpty())
        m_biography->setPlainText(person.biography);
    if (!person.photo.isEmpty())
        showPhoto(person.photo);
}

// The order must follow TArtistFields' members, because the braces fill them by position.
TArtistFields TArtist_PropertyFrm::fields() const {
    return {m_name->text(),     m_englishName->text(),      m_imdbId->text(),
            m_birthday->text(), m_biography->toPlainText(), m_photo};
}

void TArtist_PropertyFrm::save() {
    const TArtistFields typed = fields();
    // A problem found before saving only shows a hint, and the dialog stays open for correction.
    if (const QString problem = m_editor.saveProblem(typed); !problem.isEmpty()) {
        m_prompt.hint(problem);
        return;
    }
    if (RunCommand(m_prompt, QStringLiteral("无法保存艺术家资料。"), [&] { m_editor.save(typed); }))
        accept();
}

void TArtist_PropertyFrm::updateButtons() {
    m_update->setEnabled(!m_imdbId->text().trimmed().isEmpty());
    m_clearPhoto->setEnabled(!m_photo.isEmpty());
}
