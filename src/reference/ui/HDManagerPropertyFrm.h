#pragma once

#include "reference/HardDiskRegister.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class TDatabase;
class TUserPrompt;

// The dialog of one registered disk ("新增资料" or "修改资料"). The brand
// and interface lists end with "……", which opens that list's own dialog to add
// an entry and selects it. After OK, writtenId() is the disk's ID.
class THDManagerPropertyFrm : public QDialog {
    Q_OBJECT

public:
    // id 0: a new disk.
    THDManagerPropertyFrm(TDatabase& database, TUserPrompt& prompt, int id,
                          QWidget* parent = nullptr);

    int writtenId() const { return m_id; }
    bool save();

    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* capacityBox() const { return m_capacity; }
    QLineEdit* priceEdit() const { return m_price; }

private:
    void build();
    void load();
    void fillList(QComboBox* box, const QList<std::pair<int, QString>>& entries, bool more);
    void addToList(QComboBox* box, const QString& table);
    THardDisk collected() const;

    TDatabase& m_db;
    THardDiskRegister m_register;
    TUserPrompt& m_prompt;
    int m_id;
    QLineEdit* m_name = nullptr;
    QComboBox* m_brand = nullptr;
    QComboBox* m_capacity = nullptr;
    QComboBox* m_interface = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_vendors = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_sn = nullptr;
    QLineEdit* m_pn = nullptr;
    QLineEdit* m_warranty = nullptr;
    QLineEdit* m_remarks = nullptr;
};
