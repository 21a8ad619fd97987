// The show's pictures as they are read: rebuilt once, at start, from the
// stored forms that the generated files hold.
#include "assets/font.h"
#include "assets/logo.h"
#include "assets/unpack.h"

uint8_t LogoPicture[LogoWidth * LogoHeight];
uint8_t FontBitmap[FontBitmapWidth * FontBitmapHeight];

void UnpackAssets() {
  UnpackBands(LogoPicture, LogoBands, LogoWidth, LogoHeight, LogoBandRows);
  UnpackBands(FontBitmap, FontColumns, FontBitmapWidth, FontBitmapHeight, FontBitmapHeight);
}
