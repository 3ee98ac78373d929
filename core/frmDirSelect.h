#pragma once
#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The folder dialog: the folder tree from the root, each folder opened as it is unfolded, and a
// box with the chosen folder's path, in which a path may also be typed. Folders are kept as the
// file system's bytes: one named in an old code page is shown with replacement characters and
// chosen under its own name (Qt's file dialogs leave such folders out).
class frmDirSelect : public QDialog {
    Q_OBJECT

public:
    explicit frmDirSelect(QWidget* owner);

    // Unfolds the tree down to the folder (ending in "/" or not) and makes it the chosen one; a
    // folder the tree does not list (hidden) is only written into the box. False when it is no
    // folder: nothing is chosen then.
    bool SelectFolder(const std::string& folder);
    // The folder of the box: the one picked in the tree while the box shows it, else the path
    // typed; without blanks around it, ending in "/"; "" for an empty box.
    std::string Chosen() const;

private:
    void Fill(QTreeWidgetItem* item);  // lists the item's subfolders, once
    QTreeWidgetItem* Child(QTreeWidgetItem* parent, const std::string& path);
    void Picked(QTreeWidgetItem* item);

    QTreeWidget* tvFolders = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
