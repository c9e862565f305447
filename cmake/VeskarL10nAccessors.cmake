# Generates the accessor class of the message catalogue from the English catalogue, so that
# code can only name keys that have a text. Run at build time:
#   cmake -DENGLISH=en.json -DACCESSORS=accessors.json -DTEMPLATE_DIR=dir -DOUTPUT_DIR=dir
#         -P VeskarL10nAccessors.cmake
# ACCESSORS lists the argument names and types of the messages with arguments and the keys that
# get no accessor (read only through a key formed at run time, or read by no code).
# Needs nothing but CMake, so a build machine without Python can run it.
cmake_minimum_required(VERSION 3.25)

foreach(_var ENGLISH ACCESSORS TEMPLATE_DIR OUTPUT_DIR)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "VeskarL10nAccessors: ${_var} is not set")
  endif()
endforeach()

file(READ "${ENGLISH}" _english)
file(READ "${ACCESSORS}" _accessors)

# Names the accessor class uses itself, and C++ keywords: a key with such a name would not
# compile as an accessor, so keywords get a trailing underscore and member names are refused.
set(_reserved_members load lookupKey lookupFixed lookupWithArguments m_runtime AppLocalizations)
set(_cxx_keywords alignas alignof and and_eq asm auto bitand bitor bool break case catch char
  char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
  continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
  explicit export extern false float for friend goto if inline int long mutable namespace new
  noexcept not not_eq nullptr operator or or_eq private protected public register
  reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
  switch template this thread_local throw true try typedef typeid typename union unsigned using
  virtual void volatile wchar_t while xor xor_eq emit signals slots foreach forever)

# Keys without an accessor.
set(_no_accessor "")
foreach(_list runTimeOnly unread)
  string(JSON _count LENGTH "${_accessors}" ${_list})
  if(_count GREATER 0)
    math(EXPR _last "${_count} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _key GET "${_accessors}" ${_list} ${_i})
      list(APPEND _no_accessor "${_key}")
    endforeach()
  endif()
endforeach()

# Text of a C++ string literal for a value.
function(_veskar_cxx_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "QStringLiteral(\"${value}\")" PARENT_SCOPE)
endfunction()

set(_declarations "")
set(_definitions "")
set(_accessor_count 0)
set(_previous "")
string(JSON _key_count LENGTH "${_english}")
math(EXPR _last_key "${_key_count} - 1")
foreach(_i RANGE ${_last_key})
  string(JSON _key MEMBER "${_english}" ${_i})
  string(JSON _type TYPE "${_english}" "${_key}")
  # A message with plural forms reads its "other" form where no count decides.
  set(_path "${_key}")
  if("${_type}" STREQUAL "OBJECT")
    string(JSON _type ERROR_VARIABLE _no_other TYPE "${_english}" "${_key}" other)
    set(_path "${_key};other")
  endif()
  if(NOT "${_type}" STREQUAL "STRING")
    message(FATAL_ERROR "English catalogue: the text of '${_key}' is neither a string nor plural forms with 'other'")
  endif()
  if(NOT _key MATCHES "^[A-Za-z0-9_]+$")
    message(FATAL_ERROR "English catalogue: '${_key}' is not a valid key")
  endif()
  if(NOT "${_previous}" STREQUAL "" AND NOT "${_previous}" STRLESS "${_key}")
    message(FATAL_ERROR "English catalogue: '${_key}' is out of order or repeated (after '${_previous}')")
  endif()
  set(_previous "${_key}")
  string(JSON _text GET "${_english}" ${_path})

  # Placeholders of the English text, checked against the declared arguments.
  string(REGEX MATCHALL "{[A-Za-z_][A-Za-z0-9_]*}" _placeholders "${_text}")
  string(JSON _arguments ERROR_VARIABLE _no_arguments GET "${_accessors}" arguments "${_key}")
  set(_names "")
  set(_params "")
  set(_pairs "")
  if(NOT _no_arguments)
    string(JSON _argument_count LENGTH "${_arguments}")
    math(EXPR _last_argument "${_argument_count} - 1")
    foreach(_a RANGE ${_last_argument})
      string(JSON _name GET "${_arguments}" ${_a} 0)
      string(JSON _kind GET "${_arguments}" ${_a} 1)
      list(APPEND _names "{${_name}}")
      if("${_kind}" STREQUAL "int")
        list(APPEND _params "qint64 ${_name}")
        set(_value "QString::number(${_name})")
      elseif("${_kind}" STREQUAL "text")
        list(APPEND _params "const QString& ${_name}")
        set(_value "${_name}")
      elseif("${_kind}" STREQUAL "any")
        list(APPEND _params "const QVariant& ${_name}")
        set(_value "${_name}.toString()")
      else()
        message(FATAL_ERROR "Accessors: argument '${_name}' of '${_key}' has unknown type '${_kind}'")
      endif()
      list(APPEND _pairs "{QStringLiteral(\"${_name}\"), ${_value}}")
    endforeach()
  endif()
  set(_sorted_placeholders ${_placeholders})
  set(_sorted_names ${_names})
  list(SORT _sorted_placeholders)
  list(SORT _sorted_names)
  if(NOT "${_sorted_placeholders}" STREQUAL "${_sorted_names}")
    message(FATAL_ERROR "English catalogue: '${_key}' has placeholders '${_placeholders}' but its arguments are '${_names}'")
  endif()

  if("${_key}" IN_LIST _no_accessor)
    continue()
  endif()
  if("${_key}" IN_LIST _reserved_members)
    message(FATAL_ERROR "English catalogue: key '${_key}' collides with a member of AppLocalizations")
  endif()
  set(_member "${_key}")
  if("${_key}" IN_LIST _cxx_keywords)
    set(_member "${_key}_")
  endif()
  _veskar_cxx_literal(_english_literal "${_text}")
  math(EXPR _accessor_count "${_accessor_count} + 1")
  if("${_params}" STREQUAL "")
    string(APPEND _declarations "    QString ${_member}() const;\n")
    string(APPEND _definitions
      "QString AppLocalizations::${_member}() const\n{\n"
      "    return lookupFixed(QStringLiteral(\"${_key}\"), ${_english_literal});\n}\n\n")
  else()
    list(JOIN _params ", " _param_text)
    list(JOIN _pairs ", " _pair_text)
    string(APPEND _declarations "    QString ${_member}(${_param_text}) const;\n")
    string(APPEND _definitions
      "QString AppLocalizations::${_member}(${_param_text}) const\n{\n"
      "    return lookupWithArguments(QStringLiteral(\"${_key}\"), ${_english_literal}, {${_pair_text}});\n}\n\n")
  endif()
endforeach()

# Every key named by the accessor description must exist in the English catalogue.
foreach(_key IN LISTS _no_accessor)
  string(JSON _unused ERROR_VARIABLE _missing GET "${_english}" "${_key}")
  if(_missing)
    message(FATAL_ERROR "Accessors: '${_key}' is not a key of the English catalogue")
  endif()
endforeach()

set(ACCESSOR_DECLARATIONS "${_declarations}")
set(ACCESSOR_DEFINITIONS "${_definitions}")
set(ACCESSOR_COUNT "${_accessor_count}")
configure_file("${TEMPLATE_DIR}/AppLocalizations.h.in" "${OUTPUT_DIR}/l10n/AppLocalizations.h" @ONLY)
configure_file("${TEMPLATE_DIR}/AppLocalizations.cpp.in" "${OUTPUT_DIR}/l10n/AppLocalizations.cpp" @ONLY)
