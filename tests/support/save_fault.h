#pragma once

namespace tessel {

// Tests: every save writes only Bytes bytes of its temporary file and then
// fails as a full disk does (ENOSPC); a negative value (the default) turns
// the fault off. The test programs link with --wrap=write, so the fault sits
// at the system call, and the program's own save code has no test hook.
void SetSaveFaultAfterBytesForTesting(long long Bytes);

} // namespace tessel
