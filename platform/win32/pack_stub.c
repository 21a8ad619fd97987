// The packed executable's stub: the whole program of a packed zem.exe until
// the intro starts. It unpacks the original image in place (at the
// original's own RVAs, in the empty section the packer left for it), checks
// its length and CRC-32, moves its absolute addresses to where Windows
// loaded the file, resolves its imports, hands it the thread-local storage
// the loader set up, gives each of its sections its protection and jumps to
// its entry point. Before all that it checks the CRC-32 of the record the
// packer left it and of the packed stream.
// Any failure ends the process with a non-zero status
// before a byte of the unpacked program runs.
//
// Linked without the C runtime, importing from kernel32 only; the packer
// fills in ZemPackParams and moves the whole stub after the image.
#include <stddef.h>
#include <windows.h>

#include "pack/pack_format.h"
#include "pack/unpack.h"

// The packer finds this record by its magic words.
ZemPackInfo ZemPackParams = {{ZEM_PACK_MAGIC0, ZEM_PACK_MAGIC1}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {{0, 0, 0}}, 0};

// Exit statuses, one for each way a packed file can be refused; their low
// bytes (all a POSIX parent sees) differ from an access violation's
// (0xC0000005).
#define STUB_BAD_STREAM 0xE1
#define STUB_BAD_CHECKSUM 0xE2
#define STUB_BAD_RELOCATION 0xE3
#define STUB_BAD_IMPORT 0xE4
#define STUB_BAD_PROTECTION 0xE5

typedef int (*EntryPoint)(void);

static int Inside(uint32_t rva, uint32_t size, const ZemPackInfo *info) {
  return rva >= info->imageRva && size <= info->imageSize && rva - info->imageRva <= info->imageSize - size;
}

// Adds the load's displacement to every absolute address the original's
// relocation blocks name.
static int Relocate(BYTE *base, const ZemPackInfo *info) {
  ULONG_PTR delta = (ULONG_PTR)base - (ULONG_PTR)info->originalBase;
  uint32_t at = 0;
  while (at + sizeof(IMAGE_BASE_RELOCATION) <= info->relocSize) {
    const IMAGE_BASE_RELOCATION *block = (const IMAGE_BASE_RELOCATION *)(base + info->relocRva + at);
    if (block->SizeOfBlock < sizeof(*block) || block->SizeOfBlock > info->relocSize - at)
      return 0;
    const WORD *entry = (const WORD *)(block + 1);
    uint32_t count = (block->SizeOfBlock - sizeof(*block)) / sizeof(WORD);
    for (uint32_t i = 0; i < count; i++) {
      uint32_t type = entry[i] >> 12;
      uint32_t rva = block->VirtualAddress + (entry[i] & 0xFFF);
      if (type == IMAGE_REL_BASED_ABSOLUTE)
        continue;
      if (type == IMAGE_REL_BASED_HIGHLOW && Inside(rva, 4, info))
        *(DWORD *)(base + rva) += (DWORD)delta;
      else if (type == IMAGE_REL_BASED_DIR64 && Inside(rva, 8, info))
        *(ULONGLONG *)(base + rva) += (ULONGLONG)delta;
      else
        return 0;
    }
    at += block->SizeOfBlock;
  }
  return at == info->relocSize;
}

// Loads each DLL the original names and fills its import address table, by
// name or by ordinal.
static int ResolveImports(BYTE *base) {
  const IMAGE_IMPORT_DESCRIPTOR *dll = (const IMAGE_IMPORT_DESCRIPTOR *)(base + ZemPackParams.importRva);
  for (; dll->Name; dll++) {
    HMODULE module = LoadLibraryA((const char *)(base + dll->Name));
    if (!module)
      return 0;
    const IMAGE_THUNK_DATA *names =
        (const IMAGE_THUNK_DATA *)(base + (dll->OriginalFirstThunk ? dll->OriginalFirstThunk : dll->FirstThunk));
    IMAGE_THUNK_DATA *slots = (IMAGE_THUNK_DATA *)(base + dll->FirstThunk);
    for (; names->u1.AddressOfData; names++, slots++) {
      FARPROC function;
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
        function = GetProcAddress(module, (LPCSTR)(ULONG_PTR)IMAGE_ORDINAL(names->u1.Ordinal));
      else
        function = GetProcAddress(module, (const char *)((const IMAGE_IMPORT_BY_NAME *)(base + names->u1.AddressOfData))->Name);
      if (!function)
        return 0;
      slots->u1.Function = (ULONG_PTR)function;
    }
  }
  return 1;
}

// The loader gave the packed file's thread-local storage an index and will
// call the callbacks listed in its directory as threads start: the original
// gets that index, its callbacks take the list's place, and they run now for
// this thread, as the loader would have run them before the entry point.
static void AdoptThreadStorage(BYTE *base) {
  const IMAGE_TLS_DIRECTORY *tls = (const IMAGE_TLS_DIRECTORY *)(base + ZemPackParams.tlsRva);
  if (tls->AddressOfIndex)
    *(DWORD *)tls->AddressOfIndex = *(const DWORD *)(base + ZemPackParams.tlsIndexRva);
  const PIMAGE_TLS_CALLBACK *from = (const PIMAGE_TLS_CALLBACK *)tls->AddressOfCallBacks;
  PIMAGE_TLS_CALLBACK *to = (PIMAGE_TLS_CALLBACK *)(base + ZemPackParams.tlsCallbacksRva);
  for (uint32_t i = 0; from && from[i] && i < ZemPackParams.tlsCallbacksMax; i++)
    to[i] = from[i];
  for (uint32_t i = 0; to[i]; i++)
    to[i](base, DLL_PROCESS_ATTACH, 0);
}

void ZemStubStart(void) {
  const ZemPackInfo *info = &ZemPackParams;
  BYTE *base = (BYTE *)info - info->paramsRva;
  BYTE *image = base + info->imageRva;
  if (ZemCrc32(0, (const uint8_t *)info, offsetof(ZemPackInfo, recordCrc)) != info->recordCrc)
    ExitProcess(STUB_BAD_CHECKSUM);
  if (ZemCrc32(0, base + info->payloadRva, info->payloadSize) != info->payloadCrc)
    ExitProcess(STUB_BAD_CHECKSUM);
  // The decoder's probabilities lie in the zero-filled pages the packer
  // leaves after the image.
  if (!ZemUnpack(base + info->payloadRva, info->payloadSize, image, info->imageSize, (ZemModel *)(image + info->imageSize)))
    ExitProcess(STUB_BAD_STREAM);
  ZemUnfilterX86(base + info->codeRva, info->codeSize, info->codeRva);
  if (ZemCrc32(0, image, info->imageSize) != info->imageCrc)
    ExitProcess(STUB_BAD_CHECKSUM);
  if (info->relocSize && !Relocate(base, info))
    ExitProcess(STUB_BAD_RELOCATION);
  if (info->importRva && !ResolveImports(base))
    ExitProcess(STUB_BAD_IMPORT);
  for (uint32_t i = 0; i < info->regionCount && i < ZEM_PACK_REGIONS_MAX; i++) {
    DWORD old;
    if (!VirtualProtect(base + info->regions[i].rva, info->regions[i].size, info->regions[i].protect, &old))
      ExitProcess(STUB_BAD_PROTECTION);
  }
  if (info->tlsRva)
    AdoptThreadStorage(base);
  ExitProcess((UINT)((EntryPoint)(base + info->entryRva))());
}
