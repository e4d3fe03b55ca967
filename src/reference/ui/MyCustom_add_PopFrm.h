#pragma once

#include <QDialog>

class QLineEdit;
class TMyCategories;
class TUserPrompt;

// Adds one class to a known leaf node ("新增分类"), from the main window's
// assignment menu. After OK, classId() is the new class's ID.
class TMyCustom_add_PopFrm : public QDialog {
    Q_OBJECT

public:
    TMyCustom_add_PopFrm(TMyCategories& categories, TUserPrompt& prompt, int nodeId,
                         const QString& nodeName, QWidget* parent = nullptr);

    int classId() const { return m_classId; }
    QLineEdit* edit() const { return m_edit; }
    bool save();

private:
    TMyCategories& m_categories;
    TUserPrompt& m_prompt;
    int m_nodeId;
    QString m_nodeName;
    int m_classId = 0;
    QLineEdit* m_edit;
};
