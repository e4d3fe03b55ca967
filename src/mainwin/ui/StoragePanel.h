#pragma once

#include <QFrame>

class QFormLayout;
class QLabel;
class QTreeWidget;
struct TCopyStorage;

// "我的收藏" under the classification trees: where the film's copy is kept. The
// caption, the fields on show and the height follow the copy's save mode.
class TStoragePanel : public QFrame {
    Q_OBJECT

public:
    explicit TStoragePanel(QWidget* parent = nullptr);

    void showCopy(const TCopyStorage& copy);
    // Empties the values and lays the panel out for a save mode (the cleared
    // panel follows the default save mode of new films).
    void clear(int saveMode);

    int saveMode() const { return m_saveMode; }
    QString caption() const;
    // The value beside a caption ("硬盘卷标：", ...) while its row is shown.
    QString value(const QString& caption) const;
    QTreeWidget* burnedDiscs() const { return m_burns; }

private:
    enum Field {
        CdType,
        CdCount,
        CdLocation,
        CdDate,
        CdPrice,
        HardDisk,
        BurnDisk,
        BurnCount,
        FieldCount
    };
    void applyLayout(int saveMode);

    int m_saveMode = 1;
    QLabel* m_caption = nullptr;
    QFormLayout* m_form = nullptr;
    QLabel* m_values[FieldCount] = {};
    QTreeWidget* m_burns = nullptr;
};
