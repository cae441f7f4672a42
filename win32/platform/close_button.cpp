#include "win32/platform/close_button.h"

#include <cstdint>
#include <vector>

namespace win32 {

HICON CreateCloseGlyph(int size) {
  // An open door in its frame, drawn on a 16 x 16 grid and scaled: the frame
  // dark, the door leaf teal, turned outwards, with its handle.
  std::vector<std::uint32_t> pixels(static_cast<size_t>(size) * size, 0);
  auto fill = [&](double x0, double y0, double x1, double y1, std::uint32_t argb) {
    const double unit = size / 16.0;
    for (int y = static_cast<int>(y0 * unit); y < static_cast<int>(y1 * unit + 0.5); ++y) {
      for (int x = static_cast<int>(x0 * unit); x < static_cast<int>(x1 * unit + 0.5); ++x) {
        if (x >= 0 && y >= 0 && x < size && y < size) pixels[static_cast<size_t>(y) * size + x] = argb;
      }
    }
  };
  const std::uint32_t frame = 0xFF404040, leaf = 0xFF008080, light = 0xFF40C0C0,
                      handle = 0xFFFFFF00, floor = 0xFF808080;
  fill(3, 1, 13, 2, frame);    // lintel
  fill(3, 1, 4, 15, frame);    // left post
  fill(12, 1, 13, 15, frame);  // right post
  fill(1, 14, 15, 15, floor);  // threshold
  // The leaf, hinged at the left post and opened towards the viewer.
  for (int column = 0; column < 6; ++column) {
    const double top = 2 + column * 0.5, bottom = 14 - column * 0.3;
    fill(4 + column, top, 5 + column, bottom, column == 0 ? light : leaf);
  }
  fill(8, 7, 9, 9, handle);
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = size;
  header.bV5Height = -size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC dc = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, dc);
  if (!color) return nullptr;
  std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

CloseButton::~CloseButton() {
  if (glyph_) DestroyIcon(glyph_);
}

void CloseButton::Create(HWND parent, int id, const Rect96& bounds) {
  PushButton::Create(parent, id, bounds, L"&Close");
}

void CloseButton::Place(UINT dpi, HFONT font) {
  PushButton::Place(dpi, font);
  HICON glyph = CreateCloseGlyph(Scale(16, dpi));
  // With the common controls of version 6 the button shows the image beside its text.
  SendMessageW(hwnd(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph));
  if (glyph_) DestroyIcon(glyph_);
  glyph_ = glyph;
}

void CloseButton::OnCommand(int code) {
  if (code == BN_CLICKED) PostMessageW(GetAncestor(hwnd(), GA_ROOT), WM_CLOSE, 0, 0);
}

}  // namespace win32
