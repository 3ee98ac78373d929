#include "core/MsgDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"

namespace {

constexpr int kScrollGap = 6;  // between a scrolled message's widest line and its scroll bar

// The message label: plain text wrapped at word boundaries, and inside a word only where the word
// alone is wider than the label (a long path), so that no text runs past the right edge.
class MessageLabel : public QLabel {
public:
    explicit MessageLabel(QWidget* parent) : QLabel(parent) {}

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        QTextLayout layout;
        return int(std::ceil(Lay(layout, width)));
    }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        QTextLayout layout;
        Lay(layout, contentsRect().width());
        layout.draw(&painter, contentsRect().topLeft());
    }

private:
    // Lays the text out in lines of at most width pixels; the height of all lines.
    qreal Lay(QTextLayout& layout, int width) const {
        QString shown = text();
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        layout.setText(shown);
        layout.setFont(font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        qreal y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }
};

}  // namespace

MsgDialog::MsgDialog(QSize client, QRect image1, QRect label, int32_t iconPosition)
    : QDialog(nullptr, mdlWinSys::kFixedDialogFlags) {
    mdlWinSys::SetUpDialog(*this, nullptr);
    setFixedSize(client);
    setSizeGripEnabled(false);
    setWindowTitle(QString::fromStdString(gLanguage().S_ProductName()));

    image1_ = new QWidget(this);
    image1_->setObjectName("Image1");
    image1_->setGeometry(image1);
    image1_->hide();

    client_ = client;
    label_ = label;
    lblInfo_ = new MessageLabel(this);
    lblInfo_->setObjectName("lblInfo");
    lblInfo_->setTextFormat(Qt::PlainText);  // a file name with "<" is shown as it is
    lblInfo_->setWordWrap(true);
    lblInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo_->setGeometry(label);

    mdlWinSys::DrawSysIcon(this, iconPosition, image1.x(), image1.y());
}

void MsgDialog::ShowInfo(const std::string& text) {
    lblInfo_->setText(QString::fromStdString(text));
    FitText();
}

void MsgDialog::FitText() {
    int width = label_.width();
    int height = lblInfo_->heightForWidth(width);
    bool scrolls = false;
    // A very long message makes the dialog wider rather than taller than two thirds of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const int frameW = client_.width() - label_.width(), frameH = client_.height() - label_.height();
        const int maxHeight = std::max(label_.height(), area.height() * 2 / 3 - frameH);
        const int maxWidth = std::max(label_.width(), area.width() - frameW - 40);
        if (height > maxHeight) {
            width = std::min(maxWidth, int(std::ceil(double(width) * height / maxHeight)));
            height = lblInfo_->heightForWidth(width);
        }
        if (height > maxHeight) {
            // It scrolls anyway: as wide as its widest line and the scroll bar, no wider.
            scrolls = true;
            height = maxHeight;
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            width = std::clamp(WidestLine() + kScrollGap + bar, label_.width(), maxWidth);
        }
    }
    const int dx = width - label_.width();
    const int dy = std::max(0, height - label_.height());
    if (scrolls)
        ScrollText(width, height);
    else
        lblInfo_->setGeometry(label_.adjusted(0, 0, dx, dy));
    for (const auto& [button, rect] : buttons_) button->setGeometry(rect.translated(dx / 2, dy));
    setFixedSize(client_ + QSize(dx, dy));
}

int MsgDialog::WidestLine() const {
    int widest = 0;
    const QFontMetrics metrics = lblInfo_->fontMetrics();
    for (const QString& line : lblInfo_->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line) + 1);
    return widest;
}

void MsgDialog::ScrollText(int width, int height) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("scrInfo");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // the buttons keep the focus, and with it Enter
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setGeometry(QRect(label_.topLeft(), QSize(width, height)));
    const int textWidth = std::max(1, width - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    lblInfo_->setFixedSize(textWidth, lblInfo_->heightForWidth(textWidth));
    scroll->setWidget(lblInfo_);
}

QPushButton* MsgDialog::AddButton(const char* name, QRect rect, const std::string& text) {
    auto* button = new QPushButton(QString::fromStdString(text), this);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setAutoDefault(true);  // Enter presses the button that holds the focus
    button->setDefault(false);
    buttons_.emplace_back(button, rect);
    return button;
}
