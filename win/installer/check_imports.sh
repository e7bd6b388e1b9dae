#!/bin/sh
# Checks that each program imports only DLLs that come with Windows itself, so that it runs
# without any library beside it.
#   check_imports.sh OBJDUMP PROGRAM.exe ...
objdump=$1
shift
system_dlls=" kernel32.dll user32.dll gdi32.dll shell32.dll comctl32.dll comdlg32.dll advapi32.dll"
system_dlls="$system_dlls msvcrt.dll ole32.dll oleaut32.dll uxtheme.dll shlwapi.dll shcore.dll "
failed=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  if [ -z "$dlls" ]; then
    echo "$program: no import table found"
    failed=1
  fi
  for dll in $dlls; do
    case $system_dlls in
      *" $dll "*) ;;
      *)
        echo "$program imports $dll, which is not part of Windows"
        failed=1
        ;;
    esac
  done
  [ "$failed" = 0 ] && echo "$program: $(echo $dlls)"
done
exit "$failed"
