#include "mainwindow/frmSysInfo.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVersionNumber>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"

frmSysInfo::frmSysInfo(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSysInfo");
    lblName = new QLabel;
    lblName->setObjectName("lblName");
    QFont big = lblName->font();
    // The name is shown at 1.6 times the default point size: 9 points, for example, become 14.4.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblName->setFont(big);
    lblCopyright = new QLabel;
    lblCopyright->setObjectName("lblCopyright");
    lblVer = new QLabel;
    lblVer->setObjectName("lblVer");
    cmdOk = new QPushButton;
    cmdOk->setObjectName("cmdOk");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(lblName);
    layout->addWidget(lblVer);
    layout->addWidget(lblCopyright);
    layout->addStretch();
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    mdlWinSys::SetConfirmButton(*this, *cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    const clsLanguage& t = gLanguage();
    setWindowTitle(QString::fromStdString(t.S_ProductName()));
    lblName->setText(QString::fromStdString(t.S_ProductName()));
    lblCopyright->setText(QString::fromStdString(t.S_Copyright()));
    cmdOk->setText(QString::fromStdString(t.G_Ok()));
    lblVer->setText(VersionText(QCoreApplication::applicationVersion()));
}

QString frmSysInfo::VersionText(const QString& version) {
    // Parts a version text lacks read as 0, so "2.7" gives "Ver: 2.7.0" and an empty version gives
    // "Ver: 0.0.0".
    const QVersionNumber v = QVersionNumber::fromString(version);
    return QStringLiteral("Ver: %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}
