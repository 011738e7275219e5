# The changelog's date: weekdays across leap days, century rules and the turn of the year.
#   cmake -P rfc2822_date_test.cmake            the table below
#   cmake -DDATE=... -P rfc2822_date_test.cmake  one date, which must be refused
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/rfc2822_date.cmake)
if(DEFINED DATE)
  timercalc_rfc2822_noon("${DATE}" refused)
  message(FATAL_ERROR "\"${DATE}\" was taken as ${refused}")
endif()
set(cases
  "2026-12-16|Wed, 16 Dec 2026 12:00:00 +0000"
  "2027-01-01|Fri, 01 Jan 2027 12:00:00 +0000"
  "2024-02-29|Thu, 29 Feb 2024 12:00:00 +0000"
  "2024-03-01|Fri, 01 Mar 2024 12:00:00 +0000"
  "2000-02-29|Tue, 29 Feb 2000 12:00:00 +0000"
  "2100-03-01|Mon, 01 Mar 2100 12:00:00 +0000"
  "1999-12-31|Fri, 31 Dec 1999 12:00:00 +0000"
  "2026-08-09|Sun, 09 Aug 2026 12:00:00 +0000")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 date)
  list(GET parts 1 expected)
  timercalc_rfc2822_noon(${date} got)
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "${date}: ${got}, expected ${expected}")
  endif()
endforeach()
