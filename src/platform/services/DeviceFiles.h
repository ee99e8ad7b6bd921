#pragma once

namespace bramble {

// Hands the files written so far to the device's lasting storage. On the desktop they are already on
// disk; in a browser the profile folder lives in memory over IndexedDB, and this copies every changed
// file of it there in one IndexedDB transaction (so a save is whole or absent there too). Returns at
// once; the copy finishes in the background, one at a time.
void flushFilesToDevice();

} // namespace bramble
