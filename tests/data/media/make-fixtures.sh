#!/bin/sh
# Makes the small media files the media-analysis tests read. ffmpeg is a tool of
# this script only; the files are committed, so the build and the tests never
# need it. Run from anywhere:  sh tests/data/media/make-fixtures.sh
# The tests hold the values MediaInfo reads from these exact files: after
# remaking them, check the expected values again (mediainfo FILE).
set -eu
cd "$(dirname "$0")"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
# A moving test picture and a tone, short and tiny.
picture() { echo "testsrc2=size=$1:rate=25:duration=$2"; }
tone() { echo "sine=frequency=440:sample_rate=48000:duration=$1"; }
x264="-c:v libx264 -preset veryfast -crf 40 -pix_fmt yuv420p"
quiet="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"

# Matroska: H.264 with two AAC tracks tagged Chinese and Japanese.
ff -f lavfi -i "$(picture 160x90 2)" -f lavfi -i "$(tone 2)" -f lavfi -i "$(tone 2)" \
   -map 0 -map 1 -map 2 $x264 -c:a aac -b:a 32k -ac 2 $quiet \
   -metadata:s:a:0 language=chi -metadata:s:a:1 language=jpn film.mkv

# MPEG-4: H.264 with one mono AAC track tagged English.
ff -f lavfi -i "$(picture 160x90 2)" -f lavfi -i "$(tone 2)" \
   $x264 -c:a aac -b:a 32k -ac 1 $quiet -metadata:s:a:0 language=eng film.mp4

# AVI: MPEG-4 Visual with a mono AC-3 track (AC-3 carries no profile).
ff -f lavfi -i "$(picture 160x90 2)" -f lavfi -i "$(tone 2)" \
   -c:v mpeg4 -q:v 25 -c:a ac3 -b:a 64k -ac 1 $quiet film.avi

# Blu-ray transport stream (.m2ts makes ffmpeg write 192-byte packets):
# interlaced MPEG-2 video and 5.1 AC-3 tagged English.
ff -f lavfi -i "$(picture 176x144 1)" -f lavfi -i "$(tone 1)" \
   -c:v mpeg2video -q:v 31 -top 1 -c:a ac3 -b:a 96k -ac 6 $quiet \
   -flags:v +bitexact+ilme+ildct -metadata:s:a:0 language=eng film.m2ts

# Dolby TrueHD (silence keeps the lossless track small).
ff -f lavfi -i "$(picture 64x36 0.5)" -f lavfi -i "anullsrc=r=48000:cl=stereo" -t 0.5 \
   $x264 -c:a truehd -strict -2 $quiet truehd.mkv

# Video without any audio track.
ff -f lavfi -i "$(picture 160x90 1)" $x264 $quiet video-only.mkv

# A non-ASCII file name: H.264 with a mono AAC track tagged Chinese.
ff -f lavfi -i "$(picture 160x90 1)" -f lavfi -i "$(tone 1)" \
   $x264 -c:a aac -b:a 32k -ac 1 $quiet -metadata:s:a:0 language=chi 霸王别姬.mkv

# Subtitle files of a film folder, named the way releases name them.
rm -rf subs
mkdir -p subs/Subs
srt() { printf '1\r\n00:00:00,000 --> 00:00:01,000\r\n%s\r\n' "$1" > "$2"; }
srt '你好' subs/Film.chs.srt
printf '[Script Info]\r\nScriptType: v4.00+\r\n' > subs/Film.ENG.ASS
srt '你好' subs/Subs/Film.gb.srt
srt '你好' subs/Film.cht.txt
srt 'Hello' subs/Film.chsx.srt
