// The timeline model.
#include "tools/common/show_timeline.h"

namespace {

// Where each shatter's deciding piece starts: its delay (0.01 s per piece
// of the order) and row.
constexpr int LogoShatterPiece = 449;
constexpr int PageShatterPiece = 450;
constexpr float LogoShatterRow = -544.0f;
constexpr float PageShatterRow = 0.0f;
constexpr int32_t Pages = 3;
constexpr uint32_t Tints = 7;

// A limited ease toward the target by the remaining distance x dt, at most
// speed x dt, at least minStep, never past the target; single precision.
void ModelEase(float& value, float target, float speed, float minStep, float dt) {
  if (value == target) return;
  float step = speed * dt;
  const float distance = value < target ? target - value : value - target;
  const float d = distance * dt;
  if (d < step) step = d;
  if (minStep > step) step = minStep;
  if (value < target) {
    value += step;
    if (value > target) value = target;
  } else {
    value -= step;
    if (value < target) value = target;
  }
}

FallingPiece Shatter(int order, float row, float speed) {
  return {static_cast<float>(order * static_cast<double>(0.01f)), row, speed};
}

void Fall(FallingPiece& piece, float dt) {
  if (piece.delay > 0.0f) {
    piece.delay = static_cast<float>(piece.delay - dt);
    return;
  }
  piece.delay = 0.0f;
  piece.y = static_cast<float>(piece.y - static_cast<double>(piece.speed) * dt);
  piece.speed = static_cast<float>(piece.speed + 20.0);
}

ShowEvent EventOf(ShowEventKind kind) {
  ShowEvent event;
  event.kind = kind;
  return event;
}

}  // namespace

int64_t ModelOpeningEnd(float dt) {
  float grey = 0.0f, top = 300.0f, bottom = 301.0f;
  for (int64_t frame = 0;; ++frame) {
    grey = static_cast<float>(grey + 2.0 * dt);
    if (grey > 1.0f) {
      grey = 1.0f;
      ModelEase(top, 14.0f, 2000.0f, 0.3f, dt);
      ModelEase(bottom, 588.0f, 2000.0f, 0.3f, dt);
    }
    if (bottom >= 588.0f) return frame;
  }
}

int64_t ModelRevealEnd(int64_t openingEnd, float dt) {
  // A wait of two seconds (its clock runs at 2 x dt up to 4), then the
  // tiles: the last one's countdown of 139 runs down at 15 per second, then
  // it reddens and fades, one second each.
  int64_t frame = openingEnd + 1;
  float wait = 0.0f;
  for (;; ++frame) {
    wait = static_cast<float>(wait + 2.0 * dt);
    if (wait > 4.0f) break;
  }
  float countdown = 139.0f, red = 0.0f, alpha = 1.0f;
  for (++frame;; ++frame) {
    if (countdown > 0.0f) {
      countdown = static_cast<float>(countdown - 15.0 * dt);
    } else {
      countdown = 0.0f;
      if (red < 1.0f) {
        red = static_cast<float>(red + dt);
      } else if (alpha > 0.0f) {
        alpha = static_cast<float>(alpha - dt);
      } else {
        alpha = 0.0f;
      }
    }
    if (countdown == 0.0f && alpha == 0.0f) return frame;
  }
}

PageCycleModel StartPageCycle(float speed) {
  return {Shatter(LogoShatterPiece, LogoShatterRow, speed), true, false, 0.0f, 0, 0};
}

std::vector<ShowEvent> StepPageCycle(PageCycleModel& model, float dt,
                                     const std::function<float(ShowEventKind)>& speedOf) {
  std::vector<ShowEvent> events;
  if (model.holding) {
    model.holdClock = static_cast<float>(model.holdClock + 2.0 * dt);
    if (model.holdClock >= 20.0f) {
      model.holdClock = 0.0f;
      model.holding = false;
      model.logo = false;
      events.push_back(EventOf(ShowEventKind::PageShatter));
      model.piece = Shatter(PageShatterPiece, PageShatterRow, speedOf(ShowEventKind::PageShatter));
    }
  } else {
    Fall(model.piece, dt);
  }
  if (model.logo) {
    if (!model.holding && model.piece.y < -1000.0f) {
      model.holding = true;
      events.push_back(EventOf(ShowEventKind::Hold));
    }
  } else if (model.piece.y < -600.0f) {
    model.logo = true;
    model.page = (model.page + 1) % Pages;
    model.tint = (model.tint + 1) % Tints;
    ShowEvent event = EventOf(ShowEventKind::LogoShatter);
    event.page = model.page;
    event.tint = model.tint;
    events.push_back(event);
    model.piece = Shatter(LogoShatterPiece, LogoShatterRow, speedOf(ShowEventKind::LogoShatter));
  }
  return events;
}
