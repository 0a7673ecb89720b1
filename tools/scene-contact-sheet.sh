#!/bin/sh
# Plays one headless session through every scene of the game on a save with some progress, takes a
# screenshot in each, and lays them out as docs/scenes.png (README "Scenes"). Run it from the
# repository after a build: tools/scene-contact-sheet.sh [BUILD_DIR] [LANGUAGE]
# (defaults: build, 0 = English; 7 gives the Korean sheet as docs/scenes-7.png).
set -eu
build=${1:-build}
language=${2:-0}
out=docs/scenes.png
[ "$language" = 0 ] || out=docs/scenes-$language.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/save"
# Level 45 with coins and stars; character 1 and pets 1 and 2 bought, pet 1 at level 4.
cat > "$work/save/settings.txt" <<'SAVE'
varnetide-settings 1
UserLevel = int 45
UserExp = int 9000
character_1_open = bool true
pet_1_level = int 4
pet_1_open = bool true
pet_2_open = bool true
total_coin_cnt = int 123456
total_star_cnt = int 78
end
SAVE

# Every tap is at a button's place on the 480 x 320 design (the dump's button list has them).
shots="title chapter power character pet petlevel achieve coinshop starshop bingo run"
cat > "$work/script.txt" <<SCRIPT
at 5.8 screenshot $work/title.png
at 6.0 tap 240 160
at 7.0 screenshot $work/chapter.png
at 7.2 tap 240 160
at 8.2 screenshot $work/power.png
at 8.4 tap 79 161
at 9.2 screenshot $work/character.png
at 9.4 back
at 10.0 tap 155 161
at 10.8 screenshot $work/pet.png
at 11.0 tap 86 97
at 11.8 screenshot $work/petlevel.png
at 12.0 tap 372 242
at 12.6 tap 417 294
at 13.4 screenshot $work/achieve.png
at 13.6 back
at 14.2 back
at 14.8 tap 204 300
at 15.6 screenshot $work/coinshop.png
at 15.8 back
at 16.4 tap 288 300
at 17.2 screenshot $work/starshop.png
at 17.4 back
at 18.0 tap 389 173.5
at 18.4 tap 410 134
at 19.6 screenshot $work/bingo.png
at 19.8 tap 239.5 77.5
at 34.0 tap 370 33
at 46.0 screenshot $work/run.png
at 46.2 quit
SCRIPT

SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "$build/varnetide" --headless --mute --seed 7 \
  --language "$language" --autoplay --save-dir "$work/save" --assets "$build/assets" --script "$work/script.txt"
set --
for shot in $shots; do set -- "$@" "$work/$shot.png"; done
"$build/tools/contactsheet/contactsheet" "$out" 4 3 "$@"
echo "wrote $out"
