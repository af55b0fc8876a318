# A private PulseAudio daemon without hardware: a null sink, a pipe source fed through a FIFO (the
# default input) and "virtmic", which hears whatever plays into the null sink.
TALVO_SERVICES+=(pulseaudio)

talvo_start_pulseaudio() {
    local dir="$TALVO_TMP/pulse"
    mkdir -p "$dir"
    export TALVO_PIPE_MIC_FIFO="$dir/mic.fifo"
    cat >"$dir/test.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=nullsink rate=16000 channels=1 sink_properties=device.description=NullSink
load-module module-pipe-source source_name=pipemic file=$TALVO_PIPE_MIC_FIFO format=s16le rate=16000 channels=1 source_properties=device.description=PipeMic
load-module module-remap-source master=nullsink.monitor source_name=virtmic source_properties=device.description=VirtMic
set-default-sink nullsink
set-default-source pipemic
PA
    # In the foreground (no -D) so that the PID we track is the daemon's own.
    pulseaudio -n -F "$dir/test.pa" --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --log-target=file:"$dir/pulse.log" >/dev/null 2>&1 &
    talvo_track_pid $!
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    talvo_wait_for 15 pactl info || return 1
    talvo_wait_for 5 test -p "$TALVO_PIPE_MIC_FIFO"
}
