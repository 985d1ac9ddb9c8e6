/*
 * Hands the base class a headerless beat file, its records starting at offset 0.
 */
#include "storage/TRawFileBeatListV00.h"

TRawFileBeatListV00::TRawFileBeatListV00(TSignal* signal, const char* path, int mode)
    : TFixedRecordBeatList(signal, path, mode, storage::kOlderBeatLayout, 0) {
    attach(storage::RawFile(getPath(), mode));
}
