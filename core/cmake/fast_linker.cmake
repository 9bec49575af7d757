# LLD links our test programs several times faster than the default BFD linker (measured on
# the debug call engine tests: 1.5 CPU-seconds instead of 7.2), and the core links some fifteen
# programs in each of three presets. Used when installed (`scripts/bootstrap` installs it);
# -DZUB_FAST_LINKER=OFF links with the compiler's default.
option(ZUB_FAST_LINKER "Link with LLD when it is installed" ON)

if(ZUB_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ZUB_HAVE_LLD)
  if(ZUB_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
