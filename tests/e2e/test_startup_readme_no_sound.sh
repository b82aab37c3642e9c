#!/usr/bin/env bash
# The README's settings block for a machine without a sound device, copied as
# it says: with the sound line changed the game starts and leaves by EXIT with
# status 0; left as it is (the defaults) it ends with the sound system's
# message and status 1, so the change is what lets it start.
. "$(dirname "$0")/lib.sh"
e2e_setup
e2e_need_data
e2e_link_data
e2e_no_sound_device

# The first indented block of the README's "What it doesn't do" list, without
# the six spaces that make it a code block inside a list item.
readme_block() {
    awk '/^## /{ in_list = ($0 == "## What it doesn'"'"'t do") }
         in_list && /^      / { sub(/^      /, ""); print; found = 1; next }
         found { exit }' "$TARVO_SRC/README.md"
}
BLOCK="$(readme_block)"
[ -n "$BLOCK" ] || e2e_fail "no indented settings block in README.md"

# "with the 1 on the sound line changed to 0"
CHANGE='s/^ 1 (sound 0,1)$/ 0 (sound 0,1)/'

# change   status  message
ROWS=(
    "changed   0       -"
    "unchanged 1       Error initialising sound system"
)
for row in "${ROWS[@]}"; do
    read -r change status message <<<"$row"
    e2e_log "row: $change"
    : >"$E2E_MESSAGES"
    if [ "$change" = changed ]; then
        printf '%s\n' "$BLOCK" | sed "$CHANGE" >"$E2E_SETTINGS"
        cmp -s "$E2E_SETTINGS" <(printf '%s\n' "$BLOCK") && e2e_fail "the sed changed nothing in the block"
    else
        printf '%s\n' "$BLOCK" >"$E2E_SETTINGS"
    fi
    cp "$E2E_SETTINGS" "$E2E_DIR/copied.tarvo"

    e2e_start
    if [ "$status" = 0 ]; then
        e2e_exit_from_start
        e2e_expect_status 0
        e2e_expect_no_message
        # The block is the start of the file as the game writes it.
        head -n "$(wc -l <"$E2E_DIR/copied.tarvo")" "$E2E_SETTINGS" | cmp -s - "$E2E_DIR/copied.tarvo" ||
            e2e_fail "the README's block is not the start of the file the game writes"
    else
        e2e_wait_exit 20
        e2e_expect_status "$status"
        e2e_expect_message "$message"
    fi
done
e2e_log "ok"
