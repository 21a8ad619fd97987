// Web backend: the program's entry. RunIntro runs as on the desktop; when it
// returns the page is told how the run ended.
#include "platform/platform.h"
#include "platform/web/web_backend.h"

#include <emscripten.h>

EM_JS(void, TellPageIntroEnded, (int started), { Module.zem.ended(started); });

int main() {
  const int status = RunIntro();
  TellPageIntroEnded(WebIntroStarted);
  return status;
}
