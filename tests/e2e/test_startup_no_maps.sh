#!/usr/bin/env bash
# With no complete map anywhere the game says so and ends with status 1,
# before it reads or writes the settings file.
. "$(dirname "$0")/lib.sh"
e2e_setup
for place in /usr/local/share/tarvo /usr/share/tarvo; do
    if [ -e "$place/maps/map1.jpg" ]; then
        e2e_skip "$place holds a map"
    fi
done

e2e_start
e2e_wait_exit 20
e2e_expect_status 1
e2e_expect_message "Nenalezeny zadne mapy !"
e2e_expect_no_settings
e2e_log "ok"
