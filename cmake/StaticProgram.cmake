# Loading and relocating shared libraries takes as long as solving a small problem, so the release program is linked
# statically where the archives are at hand. Sets static_program, and points the package searches at those archives.
include(CheckCXXSourceRuns)
include(CMakePushCheckState)

set(static_program OFF)
if(DORVAN_STATIC AND NOT DORVAN_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  find_library(GMP_ARCHIVE libgmp.a)
  find_library(ZLIB_ARCHIVE libz.a)
  mark_as_advanced(GMP_ARCHIVE ZLIB_ARCHIVE)
  if(GMP_ARCHIVE AND ZLIB_ARCHIVE)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    set(CMAKE_REQUIRED_LIBRARIES ${GMP_ARCHIVE} ${ZLIB_ARCHIVE})
    check_cxx_source_runs([[
      #include <gmp.h>
      #include <zlib.h>
      int main() {
        mpz_t n;
        mpz_init_set_str(n, "7", 10);
        try { throw gzclose(nullptr); } catch (int) { return 0; }
      }]] DORVAN_LINKS_STATICALLY)
    cmake_pop_check_state()
    if(DORVAN_LINKS_STATICALLY)
      set(static_program ON)
      set(GMP_LIBRARY ${GMP_ARCHIVE})
      set(ZLIB_LIBRARY_RELEASE ${ZLIB_ARCHIVE})
    endif()
  endif()
endif()
