// Web backend: the program's entry. The page first learns what it must know
// of the program; RunIntro then runs as on the desktop, and when it returns
// the page is told how the run ended.
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "platform/stage_size.h"
#include "platform/web/web_backend.h"

#include <emscripten.h>

namespace {

// The program's facts as one object for the page (web_glue.js, start).
EM_JS(void, StartPage, (int width, int height, int keyDown, int keyUp, int leftClick, int pointerMove, int hidden,
                        int shown, int graphicsLost, int graphicsRestored, int cancel, int no, int yes,
                        int soundRate, int mostSoundFrames), {
  Module.zem.start({
    stage: {width: width, height: height},
    events: {keyDown: keyDown, keyUp: keyUp, leftClick: leftClick, pointerMove: pointerMove,
             hidden: hidden, shown: shown, graphicsLost: graphicsLost, graphicsRestored: graphicsRestored},
    answers: {cancel: cancel, no: no, yes: yes},
    sound: {rate: soundRate, mostFrames: mostSoundFrames},
  });
});
EM_JS(void, TellPageIntroEnded, (int started), { Module.zem.ended(started); });

// Tells the page, before anything else, what it must know of the program:
// the stage's size, the event kinds, the question's answer codes, the
// sound's rate and the most sound it takes in one frame (a device buffer).
void TellPageTheProgram() {
  StartPage(StageWidth, StageHeight, PageKeyDown, PageKeyUp, PageLeftClick, PagePointerMove, PageHidden, PageShown,
            PageGraphicsLost, PageGraphicsRestored, AnswerCancel, AnswerNo, AnswerYes, static_cast<int>(SoundSampleRate),
            static_cast<int>(SoundBufferBytes / SoundFrameBytes));
}

}  // namespace

int main() {
  TellPageTheProgram();
  const int status = RunIntro();
  TellPageIntroEnded(WebIntroStarted);
  return status;
}
