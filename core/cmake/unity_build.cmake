# Unity builds: each target's sources are compiled a batch at a time, as one unit that includes
# them, so the heavy headers (Asio, Beast, nlohmann::json, fmt, GoogleTest) are parsed and their
# templates instantiated once per batch instead of once per file. The core is compiled three
# times by `make test` (debug, ASan+UBSan, TSan), so this is the largest saving of a first run.
# A file's helpers must therefore have names of their own within its target; a type that an
# externally visible coroutine frame holds lives in a named detail namespace, not an anonymous
# one (GCC's -Wsubobject-linkage otherwise flags it once the file is included into a batch).
# A batch of 8 keeps the rebuild after touching one file to a few of its neighbours.
# A preset turns it on once its build and tests have passed that way (CMakePresets.json);
# -DZUB_UNITY_BUILD=OFF compiles file by file (e.g. to check that a file includes what it uses).
option(ZUB_UNITY_BUILD "Compile each target's sources in batches, one unit per batch" OFF)
set(ZUB_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

if(ZUB_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZUB_UNITY_BATCH_SIZE})
endif()
