#!/bin/sh
# Plays one headless session through every scene and popup of the game on a save with some
# progress, takes a screenshot in each, and lays them out as one contact sheet (README "The menus").
# The script presses buttons by their pictures, so it plays the same at every window size. Run it
# from the repository after a build:
#   tools/scene-contact-sheet.sh [BUILD_DIR] [LANGUAGE] [WINDOW] [SHOTS_DIR]
# (defaults: build, 0 = English, 960x640). The sheet is docs/scenes.png for English at 960x640,
# otherwise docs/scenes-LANGUAGE-WINDOW.png (docs/scenes-7-960x640.png, docs/scenes-0-2400x1080.png,
# ...). With SHOTS_DIR the single screenshots are kept there.
set -eu
build=${1:-build}
language=${2:-0}
window=${3:-960x640}
out=docs/scenes.png
[ "$language" = 0 ] && [ "$window" = 960x640 ] || out=docs/scenes-$language-$window.png
if [ -n "${4:-}" ]; then
  work=$4
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

rm -rf "$work/save"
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

shots="loading title exit chapter chapter2 options power powerlevel character pet petlevel achieve
coinshop starshop bingo runloading countdown pause result"
cat > "$work/script.txt" <<SCRIPT
at 2.0 screenshot $work/loading.png
at 5.8 screenshot $work/title.png
at 6.0 press bn_exit.png
at 6.8 screenshot $work/exit.png
at 6.9 press common_bn_no.png
at 7.6 tap 1 160
at 8.6 screenshot $work/chapter.png
at 8.7 press bn_arrow_r.png
at 9.5 screenshot $work/chapter2.png
at 9.6 press bn_arrow_l.png
at 10.4 press btn_options.png
at 11.2 screenshot $work/options.png
at 11.3 press btn_options.png
at 12.0 press chapter_01.png
at 13.0 screenshot $work/power.png
at 13.1 press guide_cha_box.png
at 13.9 screenshot $work/powerlevel.png
at 14.0 press common_bn_no.png
at 14.6 press bn_cha.png
at 15.6 screenshot $work/character.png
at 15.7 back
at 16.5 press bn_pet.png
at 17.5 screenshot $work/pet.png
at 17.6 press bn_pet_lvup.png
at 18.6 screenshot $work/petlevel.png
at 18.7 back
at 19.5 press btn_achieve.png
at 20.5 screenshot $work/achieve.png
at 20.6 back
at 21.4 press point_bn_buy.png 1
at 22.4 screenshot $work/coinshop.png
at 22.5 back
at 23.3 press point_bn_buy.png 2
at 24.3 screenshot $work/starshop.png
at 24.4 back
at 25.2 press guide_item_icon08.png
at 25.6 press bn_itembuy.png
at 26.8 screenshot $work/bingo.png
at 26.9 press bingo_bn_start.png
at 40.9 press bn_start.png
at 41.8 screenshot $work/runloading.png
at 48.5 screenshot $work/countdown.png
at 54.0 key pause down
at 54.1 key pause up
at 55.0 screenshot $work/pause.png
at 55.1 press menu_bn_resume.png
at 95.0 screenshot $work/result.png
at 95.2 quit
SCRIPT

SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "$build/varnetide" --headless --mute --seed 7 \
  --language "$language" --window "$window" --save-dir "$work/save" --assets "$build/assets" \
  --script "$work/script.txt"
set --
for shot in $shots; do set -- "$@" "$work/$shot.png"; done
"$build/tools/contactsheet/contactsheet" "$out" 5 4 "$@"
echo "wrote $out"
