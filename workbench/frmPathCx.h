#pragma once
#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Finds picture folders by a piece of their path among the direct subfolders of the input
// folders and hands a picked one to the open workbench: into its browser when chkOption(0) says
// so, always into its folder history. chkOption(1) closes the window after a pick. The two
// boxes preset from the configuration and are written back at closing only when changed.
class frmPathCx : public QDialog {
    Q_OBJECT

public:
    explicit frmPathCx(QWidget* parent = nullptr);

    QLineEdit* txtPathCx() const { return txtPathCx_; }
    QListWidget* lvPath() const { return lvPath_; }
    QCheckBox* chkOption(int index) const { return chkOption_.at(std::size_t(index)); }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetCaptions();
    void Form_Load();
    void Form_Unload();
    void txtPathCx_Search();
    void AddMatchingFolders(const std::vector<std::string>& paths);
    void lvPath_Pick();

    QLabel* lblPathInclude = nullptr;
    QLineEdit* txtPathCx_ = nullptr;
    QListWidget* lvPath_ = nullptr;
    std::array<QCheckBox*, 2> chkOption_{};
    std::array<bool, 2> openedWith_{};  // the boxes' states when the window opened
    QPushButton* cmdCancel = nullptr;
    bool unloaded_ = false;
};
