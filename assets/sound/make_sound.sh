#!/usr/bin/env bash
# Synthesises one of the game's sounds with sox and encodes it with lame.
#   make_sound.sh effect N OUT.mp3   effects 0 to 33 (short cues; 10, 24, 26, 27 loop)
#   make_sound.sh track N OUT.mp3    background tracks 0 to 7 (loopable chip-tune tunes, 20 to 40 s)
# Every recipe is fixed and sox runs in repeatable mode (-R), so the same script gives the same
# files. The build runs one call per file, in parallel.
set -euo pipefail

kind=${1:?effect or track}
number=${2:?sound number}
out=${3:?output file}

RATE=44100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sox with the settings every piece shares: repeatable, mono, 16-bit, 44.1 kHz.
gen() { # gen OUT.wav EFFECTS...
    local o=$1
    shift
    sox -R -n -r $RATE -c 1 -b 16 "$o" "$@"
}
cat_wavs() { # cat_wavs OUT.wav IN.wav...
    local o=$1
    shift
    sox -R "$@" "$o"
}
mix_wavs() { # mix_wavs OUT.wav IN.wav... (inputs keep their own levels)
    local o=$1
    shift
    sox -R -m "$@" "$o"
}
ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); } # milliseconds -> seconds text

# ---------------------------------------------------------------------------------------------
# Effects. What starts each one is noted beside it.

effect() {
    local w=$work
    case $1 in
    0) # any button press, option switch
        gen "$w/o.wav" synth 0.05 square 1320 0 0 30 fade h 0.002 0.05 0.035 vol 0.5 ;;
    1) # coin sparkle (the pickup effect)
        gen "$w/a.wav" synth 0.06 square 1976 0 0 25 fade h 0.002 0.06 0.02 vol 0.35
        gen "$w/b.wav" synth 0.14 square 2637 0 0 25 fade h 0.002 0.14 0.12 vol 0.35
        cat_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    2) # special item picked up: quick rising arpeggio
        local i=0 f
        for f in 1047 1319 1568 2093; do
            gen "$w/n$i.wav" synth 0.07 square $f 0 0 25 fade h 0.002 0.07 0.03 vol 0.4
            i=$((i + 1))
        done
        gen "$w/t.wav" synth 0.18 triangle 2093 fade h 0.002 0.18 0.16 vol 0.5
        cat_wavs "$w/o.wav" "$w/n0.wav" "$w/n1.wav" "$w/n2.wav" "$w/n3.wav" "$w/t.wav" ;;
    3) # hero hurt: falling buzz with a crunch
        gen "$w/a.wav" synth 0.3 square 420:140 0 0 40 fade h 0.002 0.3 0.15 vol 0.45
        gen "$w/b.wav" synth 0.3 noise vol 0.35 lowpass 1800 fade h 0.002 0.3 0.28
        mix_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    4) # a pet arm fires at a monster: zap
        gen "$w/o.wav" synth 0.18 sawtooth 1600:300 fade h 0.002 0.18 0.1 lowpass 5000 vol 0.4 ;;
    5) # a monster breaks: noisy burst with a thump
        gen "$w/a.wav" synth 0.32 noise vol 0.55 lowpass 2500 fade h 0.001 0.32 0.3
        gen "$w/b.wav" synth 0.2 sine 160:50 fade h 0.001 0.2 0.18 vol 0.6
        mix_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    6) # result screen opens: short fanfare
        fanfare "$w/o.wav" 110 "60 64 67 72" 520 ;;
    7) # pre-run item bought: cash-register ding
        gen "$w/a.wav" synth 0.08 square 1568 0 0 25 fade h 0.002 0.08 0.02 vol 0.35
        gen "$w/b.wav" synth 0.3 sine 2349 fade h 0.002 0.3 0.28 vol 0.5
        cat_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    8) # jump
        gen "$w/o.wav" synth 0.16 square 300:760 0 0 25 fade h 0.002 0.16 0.06 vol 0.4 ;;
    9) # second jump in the air, a little higher
        gen "$w/o.wav" synth 0.16 square 420:1000 0 0 25 fade h 0.002 0.16 0.06 vol 0.4 ;;
    10) # result counters rolling (looped): even ticks, 20 a second
        gen "$w/t.wav" synth 0.012 square 2200 0 0 50 fade h 0.001 0.012 0.008 vol 0.3 pad 0 0.038
        cat_wavs "$w/o.wav" $(printf "$w/t.wav %.0s" $(seq 20)) ;;
    11) # popup or pause menu opens: soft pop
        gen "$w/o.wav" synth 0.12 sine 520:980 fade h 0.003 0.12 0.08 vol 0.55 ;;
    12) # slide: swoosh
        gen "$w/o.wav" synth 0.35 pinknoise bandpass 1800 1.2 fade q 0.04 0.35 0.25 vol 0.7 ;;
    13) # shield wears off: glassy fall
        gen "$w/a.wav" synth 0.4 triangle 1800:600 fade h 0.002 0.4 0.3 vol 0.45
        gen "$w/b.wav" synth 0.4 sine 2400:900 fade h 0.002 0.4 0.35 vol 0.25
        mix_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    14) # hero dies: sad falling tune
        fanfare "$w/o.wav" 170 "67 64 60 55" 600 triangle ;;
    15) # bonus game won at least one line: win jingle
        fanfare "$w/a.wav" 90 "72 76 79 84 79 84" 700
        cat_wavs "$w/o.wav" "$w/a.wav" ;;
    16) # bonus game without a line: two sinking notes
        gen "$w/a.wav" synth 0.3 square 392:370 0 0 40 fade h 0.005 0.3 0.1 vol 0.35
        gen "$w/b.wav" synth 0.6 square 349:311 0 0 40 fade h 0.005 0.6 0.4 vol 0.35
        cat_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    17) # run started from the power-up scene: whoosh into a chord
        gen "$w/a.wav" synth 0.8 pinknoise bandpass 2200 1.5 fade q 0.3 0.8 0.4 vol 0.5
        chord "$w/b.wav" 0.8 "60 67 72" 0.3
        mix_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    18) # game started from the title: bright chime
        fanfare "$w/o.wav" 80 "72 79 84" 650 triangle ;;
    19) # fever starts: rising warble
        gen "$w/o.wav" synth 1.2 square 300:1200 0 0 30 tremolo 12 60 fade h 0.01 1.2 0.3 vol 0.4 ;;
    20) # the pet starts its action: chirp
        gen "$w/a.wav" synth 0.1 sine 1400:2200 fade h 0.002 0.1 0.04 vol 0.5
        gen "$w/b.wav" synth 0.16 sine 1700:2600 fade h 0.002 0.16 0.1 vol 0.5
        cat_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    21) # countdown "go": high long beep
        gen "$w/o.wav" synth 0.5 square 880 0 0 50 fade h 0.003 0.5 0.2 vol 0.4 ;;
    22) # result score appears: thump and chord
        gen "$w/a.wav" synth 0.25 sine 140:45 fade h 0.001 0.25 0.22 vol 0.7
        chord "$w/b.wav" 0.6 "60 64 67" 0.28
        mix_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    23) # new record: bigger fanfare
        fanfare "$w/o.wav" 95 "67 72 76 79 84 88" 800 ;;
    24) # star power (looped): shimmering arpeggio, 2 s, whole notes so the loop is seamless
        loop_arp "$w/o.wav" 80 "72 76 79 84 79 76" ;;
    25) # life gained: soft rise
        gen "$w/o.wav" synth 0.4 sine 523:1047 fade h 0.01 0.4 0.2 vol 0.5 ;;
    26) # magnet (looped): humming pulse, 2 s of whole tremolo cycles
        gen "$w/o.wav" synth 2.0 sine 180 sine 270 remix - tremolo 8 70 vol 0.5 ;;
    27) # dash (looped): rushing wind over a low rumble, 2 s
        gen "$w/a.wav" synth 2.0 pinknoise bandpass 1200 2 tremolo 4 30 vol 0.5
        gen "$w/b.wav" synth 2.0 sawtooth 70 lowpass 300 vol 0.4
        mix_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    28) # a menu scene loads: soft sweep
        gen "$w/o.wav" synth 0.4 sine 400:800 fade q 0.05 0.4 0.3 vol 0.35 ;;
    29) # warning popup (too few coins or stars): low double buzz
        gen "$w/a.wav" synth 0.12 square 220 0 0 50 fade h 0.002 0.12 0.04 vol 0.35 pad 0 0.05
        gen "$w/b.wav" synth 0.18 square 196 0 0 50 fade h 0.002 0.18 0.1 vol 0.35
        cat_wavs "$w/o.wav" "$w/a.wav" "$w/b.wav" ;;
    30) # level-up card: climbing arpeggio
        fanfare "$w/o.wav" 80 "60 64 67 72 76 79 84" 600 ;;
    31) # countdown digit
        gen "$w/o.wav" synth 0.25 square 440 0 0 50 fade h 0.003 0.25 0.12 vol 0.4 ;;
    32) # a bonus-game cell steps: tiny tick
        gen "$w/o.wav" synth 0.035 square 1760 0 0 50 fade h 0.001 0.035 0.03 vol 0.3 ;;
    33) # a new segment with a valid brain reading: gentle ping
        gen "$w/o.wav" synth 0.3 sine 1568 fade h 0.002 0.3 0.28 vol 0.45 ;;
    *)
        echo "no effect $1" >&2
        exit 2
        ;;
    esac
}

# fanfare OUT.wav STEP_MS "MIDI..." LAST_MS [WAVE]: notes one step apart, the last one held.
fanfare() {
    local o=$1 step=$2 notes=$3 last=$4 wave=${5:-square}
    local parts=() i=0 n
    local count
    count=$(wc -w <<<"$notes")
    for n in $notes; do
        i=$((i + 1))
        local len=$step
        [ $i -eq "$count" ] && len=$last
        voice_note "$work/f$i.wav" "$wave" "$n" "$len" 0.38
        parts+=("$work/f$i.wav")
    done
    cat_wavs "$o" "${parts[@]}"
}

# chord OUT.wav SECONDS "MIDI..." VOLUME: the notes together, fading out.
chord() {
    local o=$1 dur=$2 notes=$3 vol=$4 args=() n
    for n in $notes; do
        args+=(triangle "%$((n - 69))")
    done
    gen "$o" synth "$dur" "${args[@]}" remix - fade h 0.005 "$dur" "$dur" vol "$vol"
}

# loop_arp OUT.wav STEP_MS "MIDI...": an arpeggio repeated to 2 s with no fade at the ends.
loop_arp() {
    local o=$1 step=$2 notes=$3 parts=() i=0 n
    local total=0
    while [ $total -lt 2000 ]; do
        for n in $notes; do
            [ $total -ge 2000 ] && break
            local len=$step
            [ $((total + len)) -gt 2000 ] && len=$((2000 - total))
            gen "$work/l$i.wav" synth "$(ms $len)" square "%$((n - 69))" 0 0 25 \
                fade h 0.003 "$(ms $len)" 0.02 vol 0.3
            parts+=("$work/l$i.wav")
            i=$((i + 1))
            total=$((total + len))
        done
    done
    cat_wavs "$o" "${parts[@]}"
}

# ---------------------------------------------------------------------------------------------
# Tracks: a lead, a bass and drums over a four-chord progression. Patterns hold one token per
# eighth-note step: a digit is a scale step above the chord's root, "=" holds the note before,
# "-" is a rest; drums use k (kick), s (snare), h (hat). Every piece is a whole number of steps,
# so the tune loops without a gap.

MAJOR=(0 2 4 5 7 9 11)
MINOR=(0 2 3 5 7 8 10)

# voice_note OUT.wav WAVE MIDI LENGTH_MS VOLUME: one note with a short attack and release.
voice_note() {
    local o=$1 wave=$2 midi=$3 len=$4 vol=$5
    [ -f "$o" ] && return 0
    local dur release
    dur=$(ms "$len")
    release=$(ms $((len < 120 ? len / 2 : 60)))
    case $wave in
    square) gen "$o" synth "$dur" square "%$((midi - 69))" 0 0 25 fade h 0.004 "$dur" "$release" vol "$vol" ;;
    pulse) gen "$o" synth "$dur" square "%$((midi - 69))" 0 0 12 fade h 0.004 "$dur" "$release" vol "$vol" ;;
    bass) gen "$o" synth "$dur" triangle "%$((midi - 69))" fade h 0.004 "$dur" "$release" vol "$vol" ;;
    *) gen "$o" synth "$dur" "$wave" "%$((midi - 69))" fade h 0.004 "$dur" "$release" vol "$vol" ;;
    esac
}

drum_hit() { # drum_hit OUT.wav k|s|h STEP_MS
    local o=$1 kind=$2 step=$3
    [ -f "$o" ] && return 0
    case $kind in
    k) gen "$o" synth 0.1 sine 130:45 fade h 0.001 0.1 0.09 vol 0.7 pad 0 "$(ms $((step - 100)))" ;;
    s) gen "$o" synth 0.09 noise vol 0.3 highpass 900 fade h 0.001 0.09 0.085 pad 0 "$(ms $((step - 90)))" ;;
    h) gen "$o" synth 0.03 noise vol 0.18 highpass 6000 fade h 0.001 0.03 0.028 pad 0 "$(ms $((step - 30)))" ;;
    esac
}

# render_voice OUT.wav WAVE OCTAVE_MIDI VOLUME "PATTERN per chord"...: plays each pattern over
# the matching chord of $PROGRESSION (chord degrees), in the key of $KEY with scale $SCALE.
render_voice() {
    local o=$1 wave=$2 base=$3 vol=$4
    shift 4
    local patterns=("$@") parts=() rest="$work/rest.wav"
    [ -f "$rest" ] || gen "$rest" trim 0 "$(ms $STEP)"
    local c
    for ((c = 0; c < ${#PROGRESSION[@]}; c++)); do
        local chord=${PROGRESSION[$c]}
        local tokens=(${patterns[$((c % ${#patterns[@]}))]})
        local t=0
        while [ $t -lt ${#tokens[@]} ]; do
            local tok=${tokens[$t]} len=1
            while [ $((t + len)) -lt ${#tokens[@]} ] && [ "${tokens[$((t + len))]}" = "=" ]; do
                len=$((len + 1))
            done
            if [ "$tok" = "-" ] || [ "$tok" = "=" ]; then
                local r
                for ((r = 0; r < len; r++)); do parts+=("$rest"); done
            else
                local idx=$((chord + tok))
                local midi=$((base + SCALE[idx % 7] + 12 * (idx / 7)))
                local f="$work/${wave}_${midi}_${len}.wav"
                voice_note "$f" "$wave" "$midi" $((len * STEP)) "$vol"
                parts+=("$f")
            fi
            t=$((t + len))
        done
    done
    cat_wavs "$o" "${parts[@]}"
}

render_drums() { # render_drums OUT.wav "PATTERN"  (repeated for every chord)
    local o=$1 tokens=($2) parts=() c tok
    local rest="$work/rest.wav"
    [ -f "$rest" ] || gen "$rest" trim 0 "$(ms $STEP)"
    for ((c = 0; c < ${#PROGRESSION[@]}; c++)); do
        for tok in "${tokens[@]}"; do
            if [ "$tok" = "-" ]; then
                parts+=("$rest")
            else
                drum_hit "$work/d_$tok.wav" "$tok" "$STEP"
                parts+=("$work/d_$tok.wav")
            fi
        done
    done
    cat_wavs "$o" "${parts[@]}"
}

# A chord lasts 16 steps (two bars of eighths). Lead patterns cycle per chord, so a progression of
# twelve chords with four patterns plays each pattern three times against different chords.
track() {
    local lead_wave=square lead_vol=0.3 bass_vol=0.5
    local -a lead bass
    local drums
    case $1 in
    0) # title: C major, bright and bouncy
        KEY=60 SCALE=("${MAJOR[@]}") STEP=200 lead_wave=square
        PROGRESSION=(0 4 5 3 0 4 5 3)
        lead=("4 = 2 0 2 4 = 7 = 6 4 = 2 = - -" "4 = 5 4 2 = 0 2 = 4 = - 2 = 0 -"
              "0 = 2 4 = 2 4 7 = 9 7 = 4 = - -" "7 = 6 4 = 2 4 = 2 = 1 = 0 = - -")
        bass=("0 - 0 - 4 - 0 - 0 - 0 - 4 - 2 -")
        drums="k - h - s - h - k - h k s - h h" ;;
    1) # chapter 1: G major, sunny run
        KEY=55 SCALE=("${MAJOR[@]}") STEP=190 lead_wave=square
        PROGRESSION=(0 5 3 4 0 5 3 4)
        lead=("0 2 4 = 7 = 4 2 4 = 2 0 2 = - -" "4 5 4 2 0 = 2 = 4 = 7 = 4 = - -"
              "2 = 4 = 5 4 2 0 2 = 4 = 2 = - -" "4 = 2 = 1 = 2 4 = 1 = 0 = - - -")
        bass=("0 - 4 - 0 - 4 - 0 - 4 - 0 4 7 -")
        drums="k - h - s - h - k k h - s - h -" ;;
    2) # chapter 2: D minor, a little mysterious
        KEY=62 SCALE=("${MINOR[@]}") STEP=210 lead_wave=pulse
        PROGRESSION=(0 6 5 6 0 6 5 4)
        lead=("0 = 2 = 4 = 2 1 0 = - - 4 = 2 -" "2 = 4 5 4 = 2 = 0 = 2 = - - - -"
              "4 = 5 = 7 = 5 4 2 = 4 = 2 = - -" "2 = 1 = 0 = 2 = 4 = = = - - - -")
        bass=("0 = - 0 4 = - 4 0 = - 0 6 = 4 -")
        drums="k - h h s - h - k - h h s - h s" ;;
    3) # chapter 3: F major, breezy
        KEY=53 SCALE=("${MAJOR[@]}") STEP=180 lead_wave=square
        PROGRESSION=(3 4 2 5 3 4 0 0 3 4 2 5)
        lead=("0 2 4 2 0 2 4 7 = 4 2 = 0 = - -" "4 = 2 = 4 5 7 = 5 4 2 = - - 2 -"
              "0 = 4 = 2 = 0 = 2 4 5 4 2 = - -" "7 = 5 = 4 = 2 = 4 = 2 = 0 = - -")
        bass=("0 - 0 4 - 4 0 - 0 - 0 4 - 4 7 -")
        drums="k - h - s - h h k - h - s h h -" ;;
    4) # chapter 4: A minor, driving
        KEY=57 SCALE=("${MINOR[@]}") STEP=170 lead_wave=square
        PROGRESSION=(0 5 2 6 0 5 2 6 3 4 0 0)
        lead=("0 0 2 4 = 2 0 - 4 4 5 7 = 5 4 -" "2 = 4 = 5 4 2 0 2 = - 2 4 = - -"
              "7 = 6 = 4 = 2 = 4 = 2 = 0 = - -" "0 2 4 7 = 4 2 0 1 = 2 = 0 = - -")
        bass=("0 0 - 0 4 - 0 0 - 0 4 - 7 - 4 -")
        drums="k - h k s - h - k - h k s - h h" ;;
    5) # chapter 5: E minor, the final stretch
        KEY=52 SCALE=("${MINOR[@]}") STEP=160 lead_wave=pulse
        PROGRESSION=(0 3 6 2 0 3 4 4 0 3 6 2)
        lead=("0 = 4 = 7 = 4 = 2 3 4 = 2 = 0 -" "4 5 4 2 4 = 0 = 2 = 4 = 7 = - -"
              "7 = 6 4 2 = 4 = 6 = 4 = 2 = - -" "0 2 4 = 2 4 7 = 4 = 2 = 0 = - -")
        bass=("0 - 0 0 4 - 0 - 0 - 0 0 4 - 7 -")
        drums="k h s h k h s h k h s h k k s h" ;;
    6) # spare track: B-flat major, quick and cheerful
        KEY=58 SCALE=("${MAJOR[@]}") STEP=150 lead_wave=square
        PROGRESSION=(0 4 3 4 0 4 3 4 5 3 4 0)
        lead=("4 = 4 2 0 2 4 7 = 7 4 2 4 = - -" "5 = 4 2 4 = 2 0 2 = 4 = 2 = - -"
              "0 2 4 2 0 2 4 5 7 = 4 = 2 = - -" "4 = 2 = 0 = 2 = 4 = = = - - - -")
        bass=("0 - 4 - 0 - 4 - 0 - 4 - 0 4 7 4")
        drums="k - h - s - h - k - h - s - h k" ;;
    7) # menus: F major, relaxed
        KEY=53 SCALE=("${MAJOR[@]}") STEP=250 lead_wave=triangle lead_vol=0.45
        PROGRESSION=(0 5 1 4 0 5 1 4)
        lead=("4 = = 2 0 = 2 = 4 = = = - - - -" "2 = = 4 5 = 4 = 2 = = = - - - -"
              "0 = 2 = 4 = 5 = 4 = 2 = - - - -" "4 = = 2 1 = 2 = 0 = = = - - - -")
        bass=("0 = - - 4 = - - 0 = - - 4 = - -")
        drums="k - h - - - h - k - h - - - h -" ;;
    *)
        echo "no track $1" >&2
        exit 2
        ;;
    esac
    render_voice "$work/lead.wav" "$lead_wave" "$KEY" "$lead_vol" "${lead[@]}"
    render_voice "$work/bass.wav" bass $((KEY - 24)) "$bass_vol" "${bass[@]}"
    render_drums "$work/drums.wav" "$drums"
    mix_wavs "$work/o.wav" "$work/lead.wav" "$work/bass.wav" "$work/drums.wav"
}

# Peak levels for the mix: a busy run plays the music under a few effects at once (coin rows,
# jumps, a power's loop), and square waves add up peak on peak. At these levels the music sits near
# -23 dBFS RMS, a square-wave effect near -21, the looping ones 6 dB lower, and a fever second
# stays well under -10 dBFS RMS.
case $kind in
effect)
    effect "$number"
    bitrate=64 headroom_db=-14
    # The loops go on for seconds under everything else (the star's arpeggio is a square wave).
    case $number in 10 | 24 | 26 | 27) headroom_db=-20 ;; esac ;;
track)
    track "$number"
    bitrate=96 headroom_db=-10 ;;
*)
    echo "usage: make_sound.sh effect|track N OUT.mp3" >&2
    exit 2
    ;;
esac

# Normalise the peak to the level above, then encode. The temporary name keeps a half-written
# file from ever standing under the real name.
sox -R "$work/o.wav" "$work/final.wav" gain -n "$headroom_db"
lame --quiet --noreplaygain -m m -b $bitrate "$work/final.wav" "$work/o.mp3"
mkdir -p "$(dirname "$out")"
mv -f "$work/o.mp3" "$out.tmp"
mv -f "$out.tmp" "$out"
