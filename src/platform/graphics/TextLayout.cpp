/*
 * Turns a text into measured lines for drawing and gives access to the installed font renderer.
 * LayoutText first drops the prefix marks from the whole text, then splits it into paragraphs, and
 * expands tabs and breaks words within each. Widths come only from the caller's measure function,
 * so breaking lines needs no knowledge of fonts.
 */
#include "TextLayout.h"

#include "platform/bytes/Errors.h"
#include "platform/bytes/Services.h"

namespace loamgraft {

namespace {

// Turns "A&&B&C" into "A&BC"; a single "&" at the very end disappears.
std::string WithoutPrefixes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;  // the marked character (or the second "&" of "&&") follows
        else if (text[i] == '&')
            continue;
        out += text[i];
    }
    return out;
}

// Columns count from the start of the given text, so "ab", a tab and "c" get six blanks between
// them, and a tab already at a multiple of eight adds eight.
std::string WithTabsExpanded(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
    }
    return out;
}

// The text's paragraphs, split at CR LF, LF or a lone CR.
std::vector<std::string_view> Paragraphs(std::string_view text)
{
    // The pieces are views into the text, which must outlive them.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The rest is added even when empty, so an empty text gives one paragraph and a final line end
    // gives an empty last one.
    out.push_back(text.substr(start));
    return out;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Breaks one paragraph between words, greedily.
void BreakWords(std::string_view paragraph, int width, const std::function<int(std::string_view)>& measure,
                std::vector<std::string>& lines)
{
    // With one unit per character and width 5, "one two" measures 7, so "one" is stored and "two"
    // starts the next line.
    std::string line;
    std::size_t i = 0;
    // Forces one pass for an empty paragraph, which thus still yields an empty line, and accepts
    // the first word whatever its width.
    bool first = true;
    while (i < paragraph.size() || first) {
        // The next word together with the blanks in front of it.
        std::size_t end = i;
        while (end < paragraph.size() && paragraph[end] == ' ')
            ++end;
        while (end < paragraph.size() && paragraph[end] != ' ')
            ++end;
        const std::string_view piece = paragraph.substr(i, end - i);
        std::string candidate = line + std::string(piece);
        if (first || measure(TrimRight(candidate)) <= width || TrimRight(line).empty()) {
            line = std::move(candidate);
        } else {
            lines.emplace_back(TrimRight(line));
            // The blanks at a break vanish: the finished line loses its trailing ones, the new
            // line its leading ones.
            std::size_t wordStart = 0;
            while (wordStart < piece.size() && piece[wordStart] == ' ')
                ++wordStart;
            line = std::string(piece.substr(wordStart));
        }
        first = false;
        i = end;
    }
    lines.emplace_back(TrimRight(line));
}

}  // namespace

TextRenderer& CurrentTextRenderer()
{
    TextRenderer* const renderer = CurrentServices().text;
    if (!renderer)
        throw EInvalidOperation("Text cannot be drawn without the system's fonts");
    return *renderer;
}

std::vector<TextLine> LayoutText(std::string_view text, unsigned format, int width,
                                 const std::function<int(std::string_view)>& measure)
{
    std::string prepared = (format & DT_NOPREFIX) ? std::string(text) : WithoutPrefixes(text);
    std::vector<std::string> lines;
    // A single line skips the other steps, so line ends and tabs stay in the text and DT_WORDBREAK
    // has no effect.
    if (format & DT_SINGLELINE) {
        lines.push_back(std::move(prepared));
    } else {
        for (std::string_view paragraph : Paragraphs(prepared)) {
            const std::string expanded =
                (format & DT_EXPANDTABS) ? WithTabsExpanded(paragraph) : std::string(paragraph);
            if (format & DT_WORDBREAK)
                BreakWords(expanded, width, measure, lines);
            else
                lines.push_back(expanded);
        }
    }
    std::vector<TextLine> out;
    out.reserve(lines.size());
    for (std::string& line : lines) {
        // Measuring must come before the move, which gives the line's text away.
        const int w = measure(line);
        out.push_back({std::move(line), w});
    }
    return out;
}

}  // namespace loamgraft
