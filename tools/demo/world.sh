# The demo world for tools/run.sh, sourced: the namespaces, service and nodes are made and
# taken down by kestro-demo-world (the same program the client's end-to-end test runs); this
# starts it, starts the client inside it and takes everything down again.
#   world_up BUILD STATE          makes the world with STATE (an empty folder) as its files
#   world_install FOLDER          copies the installation FOLDER (the build's Kestro/) into
#                                 STATE, leaving out what runs of the client wrote there; the
#                                 copy in $world_installation. The client run from it keeps its
#                                 settings, history and logs there, and they go with the world.
#   world_start_client PROGRAM…   starts PROGRAM inside the client's namespace; its pid in
#                                 $world_client
#   world_keep PID                a process of the demo (X server, …) that world_down ends
#   world_down                    ends the client, the kept processes and the world, and
#                                 removes STATE; safe to call more than once

world_program=""
world_state=""
world_pid=""
world_client=""
world_installation=""
world_kept=()

# Ends process $1 (a child of this shell) politely, then outright after $2 tenths of a second.
world_end() {
  local pid="$1" patience="$2"
  [[ -n "$pid" ]] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < patience; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

world_up() {
  world_program="$1/tests/kestro-demo-world"
  world_state="$2"
  "$world_program" --state "$world_state" >"$world_state/world.out" 2>"$world_state/world.err" &
  world_pid=$!
  # Making the world takes a few seconds (certificates, charon, links).
  for ((i = 0; i < 1200; i++)); do
    if grep -q '^ready ' "$world_state/world.out"; then
      echo "demo world up: client namespace $(sed -n 's/^ready //p' "$world_state/world.out")"
      return 0
    fi
    if ! kill -0 "$world_pid" 2>/dev/null; then
      local status=0
      wait "$world_pid" || status=$?
      world_pid=""
      cat "$world_state/world.err" >&2
      [[ $status -eq 77 ]] && echo "This machine cannot make the demo world (see above)." >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "the demo world did not come up in two minutes" >&2
  cat "$world_state/world.err" >&2
  exit 1
}

world_install() {
  world_installation="$world_state/Kestro"
  # A copy, not links: the client writes into its folder.
  cp -a "$1/." "$world_installation/"
  # What the client writes into its folder (the product archive leaves out the same): a run
  # or a test there before must not show in this one.
  rm -rf "$world_installation"/{user.ini,log,version.dat,newversion.dat}
}

world_start_client() {
  "$world_program" --state "$world_state" --run "$@" &
  world_client=$!
}

world_keep() { world_kept+=("$1"); }

world_down() {
  world_end "$world_client" 50
  world_client=""
  local pid
  for pid in "${world_kept[@]}"; do world_end "$pid" 30; done
  world_kept=()
  # The world ends whatever the client left in its namespace, then the rest.
  world_end "$world_pid" 300
  world_pid=""
  if [[ -n "$world_state" ]]; then
    rm -rf "$world_state"
    world_state=""
  fi
}
