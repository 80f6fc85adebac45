#pragma once
// PlaySound and sndPlaySound: one effect at a time, from a file, from memory
// that holds a whole WAV file, or from the program's "sound" resources. A new
// effect ends the one playing, unless SND_NOSTOP asks to drop the new one
// instead. SND_ASYNC returns at once; without it the call returns when the
// effect has ended (or another call ended it). A null name or SND_PURGE ends
// the effect playing. This system has no default sound: an effect that cannot
// be found or decoded plays nothing, with or without SND_NODEFAULT, and leaves
// the effect playing alone. Effects may be WAV, MP3 or Ogg Vorbis files; in
// memory and in resources the size is taken from the RIFF header, so those
// must be WAV. A name without SND_MEMORY or SND_RESOURCE is a file name
// (there are no sound aliases).

#include "platform/base/Types.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_FILENAME 0x00020000
#define SND_RESOURCE 0x00040004

// The module is ignored: every resource is the program's own. TRUE when the
// effect started (or, for a null name, was ended).
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
BOOL sndPlaySound(LPCSTR sound, UINT flags);

inline BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) { return PlaySound(sound, module, flags); }
inline BOOL sndPlaySoundA(LPCSTR sound, UINT flags) { return sndPlaySound(sound, flags); }
