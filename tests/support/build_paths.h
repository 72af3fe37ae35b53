// Where this build's tree and executables are. Only the file the build writes from
// build_paths.cpp.in names them, so that no other file's compilation depends on the folder.
#pragma once

namespace testenv {

const char* sourceRoot();
const char* executableFolder();

}  // namespace testenv
