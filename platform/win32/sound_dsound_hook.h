// A stand-in for the DirectSound buffer's answers, for the tests: the hook
// is asked before each buffer call and may answer in the buffer's place, as
// a buffer that another program has taken away would. Without a hook (the
// intro) every call goes to the buffer. Plain types only: the tests include
// no Windows header.
#pragma once

#include <cstdint>

enum class BufferCall { GetPosition, GetStatus, Lock, Unlock, Restore, Play };

// Pass: the buffer answers. Fail: the call fails (E_FAIL). Lost: the call
// fails with DSERR_BUFFERLOST; for GetStatus, the status says the buffer is
// lost.
enum class BufferAnswer { Pass, Fail, Lost };

// For Unlock, `data` and `bytes` are the region being handed back, once per
// region; for Lock, `bytes` is the size asked for; otherwise null and 0. Runs on the calling thread (the
// streaming thread, in the intro).
using BufferHook = BufferAnswer (*)(BufferCall call, const uint8_t* data, uint32_t bytes);

// Installs `hook` (null: none); set it before the device opens or after it
// closes.
void SetBufferHook(BufferHook hook);
