#pragma once

#include <QDialog>

class QLabel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class TMyCategories;
class TUserPrompt;

// The wizard that adds a node or a class ("增加我的分类"): what to add, for a
// node what it classifies (films or copies), under which node, and its name.
// Adding a node changes the catalogue's structure (TMyCategories::addNode).
class TMyCustom_addFrm : public QDialog {
    Q_OBJECT

public:
    enum Page { KindPage = 0, ObjectPage = 1, ParentPage = 2, NamePage = 3 };

    TMyCustom_addFrm(TMyCategories& categories, TUserPrompt& prompt, QWidget* parent = nullptr);

    int page() const;
    bool addsNode() const;
    // After OK: what was added.
    int addedNodeId() const { return m_nodeId; }
    int addedClassId() const { return m_classId; }

    // The buttons' commands.
    void next();
    void previous();
    bool save();

    QRadioButton* nodeChoice() const { return m_node; }
    QRadioButton* classChoice() const { return m_class; }
    QRadioButton* filmChoice() const { return m_film; }
    QRadioButton* copyChoice() const { return m_copy; }
    QTreeWidget* parentTree() const { return m_tree; }
    QLineEdit* nameEdit() const { return m_name; }

private:
    QWidget* buildKindPage();
    QWidget* buildObjectPage();
    QWidget* buildParentPage();
    QWidget* buildNamePage();
    void showPage(Page page);
    bool parentAccepted();

    TMyCategories& m_categories;
    TUserPrompt& m_prompt;
    QStackedWidget* m_pages = nullptr;
    QRadioButton* m_node = nullptr;
    QRadioButton* m_class = nullptr;
    QRadioButton* m_film = nullptr;
    QRadioButton* m_copy = nullptr;
    QGroupBox* m_parentGroup = nullptr;
    QTreeWidget* m_tree = nullptr;
    QGroupBox* m_nameGroup = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_parentLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_parent = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_save = nullptr;
    int m_nodeId = 0;
    int m_classId = 0;
};
