# Sourced by the tests of scripts/run: a place where it can neither install nor build anything.
# scripts/ is copied into a temporary tree (a build would go there, not into the sources), with
# a home of its own; stand-ins for the installer and the build tools come first on PATH, each
# recording its call and failing at once. Everything made, listeners included, goes when the
# test ends, however it ends; so do the processes a test names in leftovers, killed outright.
# Usage: source sandbox.sh SCRIPTS_FOLDER
sandbox=$(mktemp -d)
listeners=()
leftovers=()
trap 'kill "${listeners[@]}" 2>/dev/null; kill -KILL "${leftovers[@]}" 2>/dev/null; rm -rf "$sandbox"' EXIT
trap 'exit 1' INT TERM HUP
mkdir "$sandbox/tree" "$sandbox/bin" "$sandbox/home" "$sandbox/run"
cp -R "$1" "$sandbox/tree/scripts"
calls="$sandbox/calls"
: >"$calls"
for tool in apt apt-get aptitude dpkg dpkg-query sudo su pkexec locale-gen \
            cmake ctest ninja make c++ g++ gcc cc clang clang++ ld; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\necho "stand-in: %s may not run here" >&2\nexit 97\n' \
    "$tool" "$calls" "$tool" >"$sandbox/bin/$tool"
  chmod +x "$sandbox/bin/$tool"
done

fail() { echo "FAILED: $*"; echo "output: ${output:-}"; exit 1; }

# The stand-ins stand in only for tools the scripts look for on PATH.
if named=$(grep -nE '(^|[^[:alnum:]_.$-])/(usr/)?(local/)?s?bin/' "$1/run" "$1/install-deps" | grep -v ':1:#!'); then
  output=$named fail "a tool named by its path escapes the stand-ins"
fi

# Runs scripts/run of the copy with no display but the variables given (NAME=VALUE ...).
# Sets output and status; fails the test at once where an installer or a build tool was called,
# unless "may-install" comes first.
run_script() {
  local may_install=false
  [ "${1:-}" != may-install ] || { may_install=true; shift; }
  : >"$calls"
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM \
               HOME="$sandbox/home" PATH="$sandbox/bin:$PATH" "$@" \
               "$sandbox/tree/scripts/run" "$sandbox/suite" 2>&1 </dev/null)
  status=$?
  $may_install || [ ! -s "$calls" ] || fail "scripts/run ran the stand-ins of $(cut -d' ' -f1 "$calls" | uniq | paste -sd' ') (${*:-no display})"
  [ ! -e "$sandbox/suite" ] || fail "a suite was laid out ($*)"
}

# Listeners (perl-base, on every Debian system): each stays until the test ends, and ends by
# itself once the test's shell is gone.
perl_listener='
  use IO::Socket::UNIX; use IO::Socket::INET;
  sub unix_at { IO::Socket::UNIX->new(Local => ($_[0] =~ s/^@/\0/r), Listen => 5) }
  sub tcp_at { IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => $_[0], Listen => 5) }
  sub stay {   # prints the listener process id, and keeps the sockets open
    defined(my $pid = fork) or exit 1;
    if ($pid) { print "$pid\n"; exit 0 }
    close STDOUT; close STDERR;
    select(undef, undef, undef, 0.2) while kill 0, $ENV{TEST_SHELL};
    exit 0;
  }'
# Prints a display number no X server uses: no socket file, its abstract socket and its TCP
# port free. With "listen" and the ways an X server is reached locally (one or more of abstract,
# tcp, path), answers there alone and prints "number pid". The socket file goes with the
# listener, and so does the folder of X sockets where the listener made it; one that is a link
# or another user's is not written into (exit code 2).
x_display_number() {
  TEST_SHELL=$$ perl -e "$perl_listener"'
    my ($listen, @ways) = @ARGV;
    my %way = map { $_ => 1 } map { split /,/ } @ways;
    our $folder = "/tmp/.X11-unix";
    our ($file, $made, $starter) = ("", 0, $$);
    # The listener (a child of this process) takes its socket file with it.
    END { if ($file && $$ != $starter) { unlink $file; rmdir $folder if $made } }
    if ($way{path}) {
      my @entry = lstat $folder;
      exit 2 if @entry && (-l _ || !-d _ || ($entry[4] != 0 && $entry[4] != $<));
    }
    for my $n (900 .. 999) {
      next if -e "$folder/X$n";
      my $u = unix_at("\@$folder/X$n") or next;
      my $t = tcp_at(6000 + $n) or next;
      unless ($listen) { print "$n\n"; exit 0 }
      undef $u unless $way{abstract};
      undef $t unless $way{tcp};
      my $p;
      if ($way{path}) {
        $made = mkdir($folder) && chmod(01777, $folder);
        $file = "$folder/X$n";
        $p = unix_at($file) or do { rmdir $folder if $made; exit 1 };
      }
      $SIG{TERM} = sub { exit 0 };
      print "$n ";
      stay();
    }
    exit 1;' "${1:-}" "${@:2}"
}
# Listens on a Unix socket at the path given; prints the listener's process id.
unix_listener() {
  TEST_SHELL=$$ perl -e "$perl_listener"'my $s = unix_at($ARGV[0]) or exit 1; stay();' "$1"
}
# Leaves a Unix socket at the path given that nobody listens on.
stale_socket() {
  perl -e "$perl_listener"'unix_at($ARGV[0]) or exit 1;' "$1"
}
