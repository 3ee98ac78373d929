/*
 * Measures and fits a one-line note in a bold, pixel-sized font of a chosen family.
 * InitNoteMeasure picks the family, accepting it only when a QGuiApplication runs and the font
 * database has it. Each measuring call builds the font, measures with QFontMetricsF and deletes it
 * again, so no font outlives a call. BuildNoteText puts a corner mark first. It then keeps either
 * the head of the file name or the tail of the name and label, whichever makes the line fit
 * maxWidth.
 */
#include "workers/NoteMeasure.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <vector>

#include "core/TextTrim.h"

namespace {

const QString kCornerMark = QString(QChar(0x2514));

// Positions in s where a character starts (a surrogate pair is one character), then s.size().
std::vector<qsizetype> CharStarts(const QString& s) {
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate() || i == 0 || !s.at(i - 1).isHighSurrogate()) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

}  // namespace

NoteMeasure::NoteMeasure() = default;
NoteMeasure::~NoteMeasure() = default;

std::string NoteMeasure::InitNoteMeasure(const std::string& fontName) {
    // Returns the name asked for even when that family is missing. family_ then stays empty and
    // every later measure fails.
    const std::string name = fontName.empty() ? std::string("Tahoma") : fontName;
    ReleaseNoteMeasure();
    // Font metrics need a GUI application, so in a core-only process ready_ stays false.
    ready_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (ready_ && QFontDatabase::hasFamily(QString::fromStdString(name))) family_ = name;
    return name;
}

bool NoteMeasure::CreateMeasureFont(int size) {
    // A size of 0 or less also fails. MeasureWidth then returns -1, and BuildNoteText falls back
    // to mark plus label.
    if (!ready_ || family_.empty() || size <= 0) return false;
    font_ = std::make_unique<QFont>(QString::fromStdString(family_));
    font_->setPixelSize(size);
    font_->setBold(true);
    return true;
}

void NoteMeasure::DeleteMeasureFont() { font_.reset(); }

void NoteMeasure::ReleaseNoteMeasure() {
    DeleteMeasureFont();
    family_.clear();
    ready_ = false;
}

double NoteMeasure::MeasureWidth(int fontSize, const std::string& text) {
    if (!CreateMeasureFont(fontSize)) return -1;
    const double w = QFontMetricsF(*font_).horizontalAdvance(QString::fromStdString(text));
    DeleteMeasureFont();
    return w;
}

std::string NoteMeasure::BuildNoteText(int fontSize, const std::string& file, const std::string& label, int maxWidth,
                                       bool keepHead) {
    const QString name = QString::fromStdString(TrimBlanks(file));
    const QString lab = QStringLiteral(" ") + QString::fromStdString(TrimBlanks(label));
    if (!CreateMeasureFont(fontSize)) {
        DeleteMeasureFont();
        return (kCornerMark + lab).toStdString();
    }
    const QFontMetricsF metrics(*font_);
    auto m = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    const double a = m(kCornerMark);
    QString text;
    if (keepHead) {
        const double l = m(lab);
        const auto starts = CharStarts(name);
        qsizetype kept = name.size();
        // Characters are added one by one; the first that makes the line too wide is left out.
        for (std::size_t u = 1; u < starts.size(); ++u) {
            // With label width 30, mark width 10 and maxWidth 100, characters are kept while the
            // name's prefix is at most 60 wide. A name that fits is kept whole, and the label is
            // always kept.
            if (l + m(name.left(starts[u])) + a > maxWidth) {
                kept = starts[u - 1];
                break;
            }
        }
        text = kCornerMark + name.left(kept) + lab;
    } else {
        const QString s = name + lab;
        const auto starts = CharStarts(s);
        // When no tail fits, only the last character follows the mark. An empty s gives from 0.
        qsizetype from = starts.size() >= 2 ? starts[starts.size() - 2] : 0;  // the last character
        for (std::size_t t = 0; t + 1 < starts.size(); ++t) {
            // The scan runs from the start, so the longest tail that fits wins. The test is
            // strict: a tail exactly as wide as the room left is cut further.
            if (m(s.mid(starts[t])) + a < maxWidth) {
                from = starts[t];
                break;
            }
        }
        text = kCornerMark + s.mid(from);
    }
    DeleteMeasureFont();
    return text.toStdString();
}
