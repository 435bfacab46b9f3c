# Makes the page samtal-minne webb writes into C++ when the program is built:
# page.html with page.css inlined at @STYLE@, page.js at @SCRIPT@ and, at
# @CONTENT_SECURITY_POLICY@, a policy that lets the page load nothing and run
# only that script and that style, named by their SHA-256 digests. The result
# is cut at the places the memory's own parts go (@@NAME@@, @@NAME@@,
# @@FIGURES@@, @@NOTE@@, @@DATA@@, in that order) and written to OUTPUT as
# the array page_parts (memory_tool/page_parts.h).
#
#   cmake -DTEMPLATE=page.html -DSTYLE=page.css -DSCRIPT=page.js
#         -DOUTPUT=page_parts.cc -P embed_page.cmake
cmake_policy(VERSION 3.25)

foreach(input TEMPLATE STYLE SCRIPT)
  file(READ "${${input}}" ${input}_TEXT)
  # The page's own texts are ASCII (Swedish letters as escapes or character
  # references): the program writes them as they are into a UTF-8 page, and
  # their digests are of those very bytes.
  string(REGEX REPLACE "[\t\n\r -~]" "" beyond_ascii "${${input}_TEXT}")
  if(NOT beyond_ascii STREQUAL "")
    message(FATAL_ERROR "${${input}} holds bytes beyond printable ASCII")
  endif()
endforeach()
# Nothing in the style or the script may end its element early.
string(TOLOWER "${STYLE_TEXT}" lowered)
string(FIND "${lowered}" "</style" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${STYLE} holds </style")
endif()
string(TOLOWER "${SCRIPT_TEXT}" lowered)
string(FIND "${lowered}" "</script" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script")
endif()

# The base64 of the SHA-256 digest of `text`, as a policy names an inline
# script or style.
function(digest_source text out)
  string(SHA256 hex "${text}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(base64 "")
  # 32 bytes: ten groups of three bytes, four characters each, then two
  # bytes, three characters and one "=".
  foreach(group RANGE 0 10)
    math(EXPR at "${group} * 6")
    if(group LESS 10)
      string(SUBSTRING "${hex}" ${at} 6 digits)
      math(EXPR bits "0x${digits}")
      set(shifts 18 12 6 0)
    else()
      string(SUBSTRING "${hex}" ${at} 4 digits)
      math(EXPR bits "0x${digits} << 2")
      set(shifts 12 6 0)
    endif()
    foreach(shift ${shifts})
      math(EXPR index "(${bits} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 character)
      string(APPEND base64 "${character}")
    endforeach()
  endforeach()
  set(${out} "'sha256-${base64}='" PARENT_SCOPE)
endfunction()

digest_source("${STYLE_TEXT}" style_source)
digest_source("${SCRIPT_TEXT}" script_source)
set(policy "default-src 'none'; script-src ${script_source}; style-src ${style_source}; img-src 'none'; font-src 'none'; connect-src 'none'; media-src 'none'; object-src 'none'; frame-src 'none'; worker-src 'none'; manifest-src 'none'; base-uri 'none'; form-action 'none'")

set(page "${TEMPLATE_TEXT}")
foreach(place STYLE SCRIPT CONTENT_SECURITY_POLICY)
  string(FIND "${page}" "@${place}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} lacks @${place}@")
  endif()
endforeach()
# The policy first: the style and the script hold no @...@ of their own.
string(REPLACE "@CONTENT_SECURITY_POLICY@" "${policy}" page "${page}")
string(REPLACE "@STYLE@" "${STYLE_TEXT}" page "${page}")
string(REPLACE "@SCRIPT@" "${SCRIPT_TEXT}" page "${page}")

set(delimiter "samtal_page")
set(parts "")
set(rest "${page}")
foreach(place NAME NAME FIGURES NOTE DATA)
  string(FIND "${rest}" "@@${place}@@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} lacks @@${place}@@ where the page needs it")
  endif()
  string(SUBSTRING "${rest}" 0 ${at} part)
  string(LENGTH "@@${place}@@" marker_length)
  math(EXPR after "${at} + ${marker_length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
  string(APPEND parts "    R\"${delimiter}(${part})${delimiter}\",\n")
endforeach()
string(FIND "${rest}" "@@" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has a place for the memory beyond those the program fills")
endif()
string(APPEND parts "    R\"${delimiter}(${rest})${delimiter}\",\n")
string(FIND "${page}" ")${delimiter}\"" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the page holds the end of a C++ raw string")
endif()

file(WRITE "${OUTPUT}.new"
  "// Made by memory_tool/page/embed_page.cmake from page.html, page.css and\n"
  "// page.js; not to be edited.\n"
  "#include \"memory_tool/page_parts.h\"\n\n"
  "namespace samtal {\n\n"
  "const std::string_view page_parts[page_part_count] = {\n"
  "${parts}"
  "};\n\n"
  "}  // namespace samtal\n")
# An unchanged page leaves the file as it was, so nothing is built again.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
