#pragma once
// The identifier of this computer that several requests carry: the hardware
// addresses of the Ethernet adapters, else an identifier stored in the
// platform settings file, else a new random one that is stored there.

#include <cstddef>

// Size of the caller's buffer: at most 31 characters and the terminator.
constexpr size_t MACHINE_ID_SIZE = 32;

// Fills out (MACHINE_ID_SIZE bytes, always terminated). An identifier made
// from the adapters is never written to the settings file. Stays empty when
// there is no adapter, no stored identifier and no random source.
void GetMachineId(char* out);
