# Build speed, applied to the project's own targets once every folder has been added:
#  - precompiled headers: the Qt, QCoro, nlohmann JSON and GoogleTest headers are parsed once per
#    family of targets (Qt-free, Qt, widgets; each with and without GoogleTest) instead of once
#    per source;
#  - unity builds: the sources of each library and test program are compiled in batches, so the
#    headers and the templates they share are compiled and optimised once per batch.
# Both are on by default. VESKAR_PCH=OFF builds every source on its own (for checking that each
# one includes what it uses); VESKAR_UNITY_BUILD=OFF compiles every source on its own. In a batch
# the files share their unnamed namespaces, so two files of one target may not define helpers of
# the same name there; the files in VESKAR_UNITY_ALONE still do and are compiled on their own.
include_guard(GLOBAL)

option(VESKAR_PCH "Precompile the headers of Qt, QCoro, nlohmann JSON and GoogleTest" ON)
# GCC takes a header precompiled for another target when the flags that shape it match (it says
# so with -Winvalid-pch otherwise), so a handful of families share one each; clang checks every
# definition on the command line, so there each target precompiles its own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VESKAR_PCH_SHARED ON)
else()
  set(VESKAR_PCH_SHARED OFF)
endif()
option(VESKAR_UNITY_BUILD "Compile the sources of each library and test program in batches" ON)
# What links GoogleTest (the test programs and their support code) is compiled at this level
# instead of the build type's: the code under test keeps the build type's level, as users run
# it, while the test code, a third of the compile time at -O2, compiles about a quarter faster
# and stays easy to step through. Empty keeps the build type's level for the tests too.
set(VESKAR_TEST_OPTIMIZATION "-Og" CACHE STRING "Optimisation option of the code that links GoogleTest (empty: the build type's)")
# Files still defining a helper under a name another file of their target uses (paths from the
# top of the tree).
set(VESKAR_UNITY_ALONE src/panel/PaymentMethod.cpp src/panel/TrafficLog.cpp src/panel/SubscribeInfo.cpp
  src/platform/linux/XdgAutostart.cpp src/platform/linux/SystemAppearanceLinux.cpp tests/model/ClashConfigTest.cpp
  tests/l10n/InterfaceDirectionTest.cpp tests/dev-panel/GatewayEnvelopeTest.cpp tests/panel/GatewayVectorsTest.cpp
  tests/platform/win32/StartupEntryTest.cpp)
# The helper service's core stays out: programs that use only its request handling link it
# without the operating-system layer, which one batch of it would pull in.
set(VESKAR_UNITY_EXCLUDED veskar_service_hub)

# The project's targets below `dir`, of the kinds that compile sources.
function(_veskar_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    if(sub MATCHES "^${CMAKE_BINARY_DIR}/googletest")
      continue()
    endif()
    _veskar_collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Adds to `out` every library `target` links, directly or through its libraries.
function(_veskar_linked_libraries target out)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # Generator expressions are left to the build; only plain names are followed.
      if(NOT link MATCHES "\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The precompiled header of each family, as far as the family uses the library.
function(_veskar_pch_headers family out)
  set(headers <algorithm> <chrono> <functional> <map> <memory> <optional> <string> <vector>
    <nlohmann/json.hpp>)
  if(family MATCHES "^(qt|widgets)(_tests)?$")
    list(APPEND headers <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject>
      <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QCoro/QCoroTask>
      <QNetworkAccessManager> <QNetworkReply> <QTcpServer> <QTcpSocket>)
  endif()
  if(family MATCHES "^widgets")
    list(APPEND headers <QPainter> <QWidget>)
  endif()
  if(family MATCHES "_tests")
    list(APPEND headers <gtest/gtest.h>)
  endif()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# The options every target using a precompiled header gets, its family's donor included.
function(_veskar_pch_options target)
  # ccache caches a GCC build that includes a precompiled header only when it is told so.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
    # With the standard headers precompiled, GCC 12 inlines std::string's copies differently
    # and reports out-of-bounds reads, writes and overlaps that cannot happen (string
    # concatenations and constructions in ordinary code); GCC 13 no longer does. The sanitizer
    # build still catches real out-of-bounds accesses at run time.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
        -Wno-restrict)
    endif()
  endif()
endfunction()

# The family of a target's precompiled header, from what it links: Qt-free, Qt (core and network),
# widgets, each with GoogleTest or without; a Qt-free one compiled as position-independent code
# (shared libraries and what goes into them) has a family of its own, since GCC refuses a header
# precompiled with other code-generation flags. Every Qt target is position-independent.
function(_veskar_pch_family target libraries out)
  if("Qt6::Widgets" IN_LIST libraries)
    set(family widgets)
  elseif("Qt6::Core" IN_LIST libraries)
    set(family qt)
  else()
    set(family qtfree)
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" OR (pic AND NOT type STREQUAL "EXECUTABLE"))
      set(family qtfree_pic)
    endif()
  endif()
  if("GTest::gtest" IN_LIST libraries OR "gtest" IN_LIST libraries)
    set(family ${family}_tests)
  endif()
  # pkg-config's flags may add definitions the family's header was not compiled with (GIO's
  # -pthread defines _REENTRANT), and its targets are not seen from here: a target linking one
  # has its own.
  get_target_property(direct ${target} LINK_LIBRARIES)
  foreach(library IN LISTS direct)
    if(library MATCHES "^PkgConfig::")
      set(family "")
    endif()
  endforeach()
  set(${out} ${family} PARENT_SCOPE)
endfunction()

# The include folders of `libraries`, without their definitions.
function(_veskar_pch_include_folders donor)
  foreach(library IN LISTS ARGN)
    if(TARGET ${library})
      target_include_directories(${donor} SYSTEM PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
  endforeach()
endfunction()

# The target that generates a family's precompiled header; the family's targets reuse it.
# GCC takes it only where every definition it was compiled with is given the same way, so it
# gets just the definitions all of the family's targets have (the warnings, Qt's strict modes,
# the Qt core library's or the widgets', GoogleTest's); the other libraries' headers are only
# found through their include folders.
function(_veskar_pch_donor family out)
  set(donor veskar_pch_${family})
  set(${out} ${donor} PARENT_SCOPE)
  if(TARGET ${donor})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/veskar_pch/${family}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header of the ${family} targets.\n")
  add_library(${donor} STATIC ${source})
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_link_libraries(${donor} PRIVATE veskar_common)
  if(CMAKE_CROSSCOMPILING)
    # Only the links to the header-only libraries, no definitions.
    target_link_libraries(${donor} PRIVATE veskar_header_libs)
  else()
    _veskar_pch_include_folders(${donor} nlohmann_json::nlohmann_json)
  endif()
  if(family MATCHES "^widgets")
    target_link_libraries(${donor} PRIVATE Qt6::Widgets)
  elseif(family MATCHES "^qt(_tests)?$")
    target_link_libraries(${donor} PRIVATE Qt6::Core)
  endif()
  if(family MATCHES "^(qt|widgets)(_tests)?$")
    _veskar_pch_include_folders(${donor} Qt6::Network QCoro6::Core QCoro6::Coro)
  endif()
  if(family MATCHES "_tests")
    target_link_libraries(${donor} PRIVATE veskar_gtest_nomain)
    # The header must be compiled at its users' level, or GCC does not take it.
    _veskar_test_optimization(${donor})
  endif()
  if(family MATCHES "^qtfree_pic")
    set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  elseif(family MATCHES "^qtfree")
    set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  endif()
  _veskar_pch_headers(${family} headers)
  target_precompile_headers(${donor} PRIVATE ${headers})
  _veskar_pch_options(${donor})
endfunction()

function(_veskar_precompile target libraries)
  _veskar_pch_family(${target} "${libraries}" family)
  # Code compiled with hidden symbols (the stand-in core's library) precompiles its own.
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(VESKAR_PCH_SHARED AND family AND NOT visibility)
    _veskar_pch_donor(${family} donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    # Each library's headers as far as the target uses that library.
    set(headers <algorithm> <chrono> <functional> <map> <memory> <optional> <string> <vector>)
    if("nlohmann_json::nlohmann_json" IN_LIST libraries OR "veskar_header_libs" IN_LIST libraries)
      list(APPEND headers <nlohmann/json.hpp>)
    endif()
    if("Qt6::Core" IN_LIST libraries)
      list(APPEND headers <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject>
        <QString> <QStringList> <QTimer> <QUrl> <QVariant>)
    endif()
    if("QCoro6::Core" IN_LIST libraries)
      list(APPEND headers <QCoro/QCoroTask>)
    endif()
    if("Qt6::Network" IN_LIST libraries)
      list(APPEND headers <QNetworkAccessManager> <QNetworkReply> <QTcpServer> <QTcpSocket>)
    endif()
    if("Qt6::Widgets" IN_LIST libraries)
      list(APPEND headers <QPainter> <QWidget>)
    endif()
    if("GTest::gtest" IN_LIST libraries OR "gtest" IN_LIST libraries)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
  _veskar_pch_options(${target})
endfunction()

function(_veskar_test_optimization target)
  if(VESKAR_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${VESKAR_TEST_OPTIMIZATION})
  endif()
endfunction()

# Call once, at the end of the top-level CMakeLists.txt.
function(veskar_speed_up_build)
  _veskar_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _veskar_linked_libraries(${target} libraries)
    if("GTest::gtest" IN_LIST libraries OR "gtest" IN_LIST libraries)
      _veskar_test_optimization(${target})
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources count)
    # A single source gains nothing from either.
    if(count LESS 2)
      continue()
    endif()
    if(VESKAR_PCH)
      _veskar_precompile(${target} "${libraries}")
    endif()
    if(VESKAR_UNITY_BUILD AND NOT target IN_LIST VESKAR_UNITY_EXCLUDED)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
        if(relative IN_LIST VESKAR_UNITY_ALONE)
          set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
      # GCC takes a coroutine frame holding a type of a batched file's unnamed namespace for a
      # type of another file.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
  endforeach()
endfunction()
