# The date of every file in the packages, as seconds since 1970-01-01
# UTC: SOURCE_DATE_EPOCH when it is set, else the date of the latest entry
# of packaging/changelog (its first trailer line,
# " -- NAME <MAIL>  Mon, 21 Dec 2026 12:00:00 +0000").  The changelog
# travels with the sources, so the date is the same in a git checkout, an
# unpacked source archive and a copy, and a new release entry moves it.
#
#   include(cmake/package-date.cmake)
#   oblist_package_date(CHANGELOG_FILE epoch_variable)

cmake_policy(VERSION 3.21)

# Days from 1970-01-01 to the given date of the Gregorian calendar
# (the civil-from-days inverse, valid for every year after 0).
function(oblist_days_from_civil year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
    math(EXPR m "${month} + 9")
  else()
    set(y ${year})
    math(EXPR m "${month} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${m} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The latest entry's date of a Debian changelog, in seconds since the epoch.
function(oblist_changelog_date changelog out)
  file(STRINGS "${changelog}" trailers REGEX "^ -- ")
  if(NOT trailers)
    message(FATAL_ERROR "${changelog}: no entry with a date")
  endif()
  list(GET trailers 0 trailer)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES
     "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${changelog}: the latest entry's date is not in the form 'Mon, 21 Dec 2026 12:00:00 +0000': ${trailer}")
  endif()
  set(sign ${CMAKE_MATCH_7})
  list(FIND months "${CMAKE_MATCH_2}" month)
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: no such month in the latest entry's date: ${trailer}")
  endif()
  # A number is read as 1NN - 100 (1N - 10 for one digit), so that a
  # leading zero never counts.
  set(numbers day ${CMAKE_MATCH_1} year ${CMAKE_MATCH_3} hour ${CMAKE_MATCH_4} minute ${CMAKE_MATCH_5}
              second ${CMAKE_MATCH_6} zone_hours ${CMAKE_MATCH_8} zone_minutes ${CMAKE_MATCH_9})
  while(numbers)
    list(POP_FRONT numbers name text)
    string(LENGTH "${text}" digits)
    string(REPEAT 0 ${digits} zeros)
    math(EXPR ${name} "1${text} - 1${zeros}")
  endwhile()
  math(EXPR month "${month} + 1")
  oblist_days_from_civil(${year} ${month} ${day} days)
  math(EXPR seconds
       "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} - (${sign}1) * (${zone_hours} * 3600 + ${zone_minutes} * 60)")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

function(oblist_package_date changelog out)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    oblist_changelog_date("${changelog}" epoch)
  elseif(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${epoch}")
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
