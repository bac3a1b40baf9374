# SPDX-License-Identifier: MIT
# counting_changelog_date(CHANGELOG OUT): OUT is the day of CHANGELOG's
# latest entry, YYYY-MM-DD, in UTC: the day of the SOURCE_DATE_EPOCH that
# Debian's tools take from the same line, so that the manual pages are
# dated as the release is, whatever the builder's time zone or locale.
# The line is dch's: " -- NAME <EMAIL>  Fri, 25 Dec 2026 18:10:30 +0000".

function(counting_changelog_date changelog out)
    file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    if(NOT trailer MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "${changelog}'s latest entry ends in no date as dch writes it (\"${trailer}\"): end it as dch does, \" -- NAME <EMAIL>  $(date -R)\"")
    endif()
    # math reads a leading zero as decimal, as dch writes the fields.
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    math(EXPR seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
    math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
    if(month EQUAL 0)
        message(FATAL_ERROR "${changelog}'s latest entry names no month in English (\"${trailer}\")")
    endif()

    # Days since 1970-01-01 of the civil date, counting years from March
    # so that the leap day comes last.
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month "${month} + 9")
    else()
        math(EXPR month "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400 + ${seconds} - (${offset})")

    # The civil date, in UTC, of that time: the same steps back, from days
    # since 0000-03-01. No environment is touched: the compilers that the
    # configure runs next read SOURCE_DATE_EPOCH.
    math(EXPR days "${epoch} / 86400 + 719468")
    math(EXPR era "${days} / 146097")
    math(EXPR day_of_era "${days} - ${era} * 146097")
    math(EXPR year_of_era "(${day_of_era} - ${day_of_era} / 1460 + ${day_of_era} / 36524 - ${day_of_era} / 146096) / 365")
    math(EXPR day_of_year "${day_of_era} - (365 * ${year_of_era} + ${year_of_era} / 4 - ${year_of_era} / 100)")
    math(EXPR month "(5 * ${day_of_year} + 2) / 153")
    math(EXPR day "${day_of_year} - (153 * ${month} + 2) / 5 + 1")
    math(EXPR year "${year_of_era} + ${era} * 400")
    if(month LESS 10)
        math(EXPR month "${month} + 3")
    else()
        math(EXPR month "${month} - 9")
        math(EXPR year "${year} + 1")
    endif()
    if(month LESS 10)
        set(month 0${month})
    endif()
    if(day LESS 10)
        set(day 0${day})
    endif()
    set(${out} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()
