#pragma once
// The control's face: Picture1 (the logo) above Label1 (the status line),
// laid out in twips of the fixed control size.
#include <windows.h>

#include <string>

namespace trelvo::readers {

inline constexpr int kControlWidthTwips = 3435;
inline constexpr int kControlHeightTwips = 1380;
inline constexpr int kLogoWidth = 229;  // pixels
inline constexpr int kLogoHeight = 57;

int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
SIZEL ControlSizeHimetric();
SIZE ControlSizePixels();

// A 229 x 57, 24-bit logo for the control drawn from its game's name.
HBITMAP CreateLogo(const char* game);

// Paints the face into bounds, scaled from the fixed size in twips.
void PaintFace(HDC dc, const RECT& bounds, HBITMAP logo, const std::string& caption);

// The face as a child window of the host: its window text is Label1's
// caption.
class FaceWindow {
public:
    FaceWindow() = default;
    ~FaceWindow() { Destroy(); }
    FaceWindow(const FaceWindow&) = delete;
    FaceWindow& operator=(const FaceWindow&) = delete;

    bool Create(HWND parent, POINT at, HBITMAP logo, const std::string& caption);
    void Destroy();
    void Move(POINT at);
    void SetCaption(const std::string& caption);
    HWND handle() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint();

    HWND window_ = nullptr;
    HBITMAP logo_ = nullptr;
};

}  // namespace trelvo::readers
