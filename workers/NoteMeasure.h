#pragma once
#include <memory>
#include <string>

class QFont;

// Fits the one-line text of a note strip into the picture's side: the corner mark "└", the
// picture's path, shortened at its end or at its beginning, and the size label. The text is
// measured in the note font, bold, at the strip's font size in pixels; the library draws it
// regular in the same family at the same size, so the fitted text always fits.
class NoteMeasure {
public:
    NoteMeasure();
    ~NoteMeasure();
    NoteMeasure(const NoteMeasure&) = delete;
    NoteMeasure& operator=(const NoteMeasure&) = delete;

    // Prepares measuring in fontName ("" means "Tahoma") and returns the name used. A family
    // that is not installed leaves measuring off: every text is then the mark and the label.
    std::string InitNoteMeasure(const std::string& fontName);
    // The note text. fontSize in pixels; maxWidth in layout pixels; keepHead keeps the start
    // of the path (else its end). The label always follows the path after one blank.
    std::string BuildNoteText(int fontSize, const std::string& file, const std::string& label, int maxWidth,
                              bool keepHead);
    void ReleaseNoteMeasure();

    // Width of text in the measuring font of the given size; -1 when it cannot be measured.
    double MeasureWidth(int fontSize, const std::string& text);

private:
    bool CreateMeasureFont(int size);
    void DeleteMeasureFont();

    bool ready_ = false;
    std::string family_;  // "" when the family is not installed
    std::unique_ptr<QFont> font_;
};
