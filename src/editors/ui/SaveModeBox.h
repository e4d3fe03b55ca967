#pragma once

#include <QGroupBox>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// The copy's storage kind ("保存方式") with the controls of each kind: the
// bought disc, the hard disk, the burned discs. The film editor and the add
// windows show the same box; each kind shows only its own controls.
class TSaveModeBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TSaveModeBox(QWidget* parent = nullptr);

    // Checks the kind's radio button and shows its controls.
    void showSaveMode(int mode);
    int saveMode() const; // -1 when none is checked

    QButtonGroup* saveModes;
    QWidget *discPanel, *hardDiskPanel, *burnPanel;
    QComboBox *cdType, *cdLocation;
    QSpinBox* cdCount;
    QDateEdit* cdDate;
    QDoubleSpinBox* cdPrice;
    QComboBox* hardDisk;
    QPushButton* hardDiskManager;
    QComboBox* burnType;
    QSpinBox* burnCount;
    QTreeWidget* burns;
    QPushButton *burnAdd, *burnEdit, *burnDelete;

private:
    void buildDiscPanel();
    void buildHardDiskPanel();
    void buildBurnPanel();
};
