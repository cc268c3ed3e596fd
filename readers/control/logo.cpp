// Picture1's artwork and the shared painting of the face.
#include <string>

#include "face.h"

namespace trelvo::readers {
namespace {

// Label geometry in twips, the same unit as kControlWidthTwips and kControlHeightTwips, so
// PaintFace can scale it to whatever rectangle it is given.
constexpr int kLabelLeft = 120, kLabelTop = 960, kLabelWidth = 3255, kLabelHeight = 375;  // twips
constexpr int kLogoWidthTwips = 3435, kLogoHeightTwips = 855;
constexpr int kLabelFontTwips = 285;  // 14.25 points

// Asks the screen DC for pixels per inch on one axis; a zero or negative answer falls back to 96,
// so the twip conversions below never scale by zero.
int ScreenDpi(int axis) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, axis);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

HFONT CreateLabelFont(int height) {
    return CreateFontA(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Microsoft Sans Serif");
}

}  // namespace

// An inch is 1440 twips, so at 96 dpi a width of 1440 twips gives 96 pixels; MulDiv rounds to the
// nearest pixel instead of truncating.
int TwipsToPixelsX(int twips) { return MulDiv(twips, ScreenDpi(LOGPIXELSX), 1440); }
int TwipsToPixelsY(int twips) { return MulDiv(twips, ScreenDpi(LOGPIXELSY), 1440); }

// HIMETRIC units are hundredths of a millimetre, 2540 to the inch, so 1440 twips become 2540
// units.
SIZEL ControlSizeHimetric() { return {MulDiv(kControlWidthTwips, 2540, 1440), MulDiv(kControlHeightTwips, 2540, 1440)}; }

SIZE ControlSizePixels() { return {TwipsToPixelsX(kControlWidthTwips), TwipsToPixelsY(kControlHeightTwips)}; }

// Builds a top-down 24-bit DIB of kLogoWidth by kLogoHeight pixels (the negative height puts row 0
// at the top) and returns it to the caller to own; nullptr when the section cannot be made.
HBITMAP CreateLogo(const char* game) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kLogoWidth;
    info.bmiHeader.biHeight = -kLogoHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP logo = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!logo) return nullptr;

    // A dark band fading to red, a chequered strip and the game's name.
    const int stride = (kLogoWidth * 3 + 3) & ~3;
    // DIB rows are padded to a multiple of 4 bytes, so the pointer advances by stride and not by
    // width times 3; each pixel's bytes are blue, green, red.
    auto* row = static_cast<BYTE*>(bits);
    for (int y = 0; y < kLogoHeight; ++y, row += stride)
        for (int x = 0; x < kLogoWidth; ++x) {
            BYTE* p = row + x * 3;
            // The strip covers rows 44 to 51 and columns 8 to 220; inside it 4-by-4 cells
            // alternate, and the cell at (8, 44) is white because both offsets are 0.
            const bool strip = y >= 44 && y < 52 && x >= 8 && x < 221;
            const bool white = ((x - 8) / 4 + (y - 44) / 4) % 2 == 0;
            // Red rises from 30 at the left edge toward 200 at the right, so at half the width it
            // is about 30 + 85 = 115.
            const BYTE red = BYTE(30 + 170 * x / kLogoWidth);
            p[0] = strip ? (white ? 255 : 0) : 24;
            p[1] = strip ? (white ? 255 : 0) : 24;
            p[2] = strip ? (white ? 255 : 0) : red;
        }

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, logo);
    const std::string text = std::string(game) + " LOGGER";
    RECT area{8, 4, kLogoWidth - 8, 42};
    // The largest type up to 30 pixels that fits the name on one line.
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    // Tries heights from 30 down to 10 in steps of 2 and stops at the first that fits. If even 10
    // pixels is too wide, the loop ends with the 10-pixel font selected and DrawTextA clips the
    // name to the area.
    for (int height = 30; height >= 10; height -= 2) {
        if (font) {
            // The previous font is put back in the DC before its replacement is deleted, because a
            // font that is still selected cannot be deleted.
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        font = CreateFontA(-height, 0, 0, 0, FW_HEAVY, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
        oldFont = SelectObject(dc, font);
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
        if (extent.cx <= area.right - area.left) break;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, text.c_str(), -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The DC's own font and bitmap go back in before it is deleted, which leaves the logo free to
    // be selected into another DC, as PaintFace does.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, old);
    DeleteDC(dc);
    return logo;
}

// Paints the whole face into bounds: the button-face background, then the logo stretched over its
// twip rectangle, then the caption. Each twip position is scaled by the ratio of bounds to the
// control's design size, so the layout keeps its proportions at any size.
void PaintFace(HDC dc, const RECT& bounds, HBITMAP logo, const std::string& caption) {
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // When bounds are twice kControlWidthTwips pixels wide, x(120) is bounds.left + 240.
    auto x = [&](int twips) { return bounds.left + MulDiv(twips, width, kControlWidthTwips); };
    auto y = [&](int twips) { return bounds.top + MulDiv(twips, height, kControlHeightTwips); };

    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &bounds, face);

    if (logo) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, logo);
        // COLORONCOLOR drops pixels instead of blending them when the logo is shrunk, so its
        // colours stay unmixed.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x(0), y(0), x(kLogoWidthTwips) - x(0), y(kLogoHeightTwips) - y(0), source, 0, 0, kLogoWidth,
                   kLogoHeight, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }

    // The font height scales with the face's height in the same ratio as the label box, so the
    // caption stays inside it.
    HFONT font = CreateLabelFont(MulDiv(kLabelFontTwips, height, kControlHeightTwips));
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT label{x(kLabelLeft), y(kLabelTop), x(kLabelLeft + kLabelWidth), y(kLabelTop + kLabelHeight)};
    // DT_NOPREFIX stops an ampersand in the caption from being treated as a mnemonic marker.
    DrawTextA(dc, caption.c_str(), -1, &label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

}  // namespace trelvo::readers
