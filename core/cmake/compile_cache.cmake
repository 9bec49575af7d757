# A compile cache makes a repeat build of unchanged units nearly free; `scripts/bootstrap`
# installs ccache. Used when installed and no other launcher was chosen
# (-DCMAKE_CXX_COMPILER_LAUNCHER=… or the environment variable of that name);
# -DZUB_COMPILE_CACHE=OFF builds without it.
option(ZUB_COMPILE_CACHE "Run the compilers through ccache when it is installed" ON)

if(ZUB_COMPILE_CACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ZUB_CCACHE_PROGRAM ccache)
  if(ZUB_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ZUB_CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER "${ZUB_CCACHE_PROGRAM}")
  endif()
endif()
