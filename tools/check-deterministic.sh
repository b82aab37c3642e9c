#!/bin/sh
# Generates the data tree twice from scratch and requires identical bytes.
# Usage: check-deterministic.sh DATAGEN MANIFEST MAKE_DATAFILES SCRATCH_DIR
set -e
datagen=$1
manifest=$2
make_datafiles=$3
scratch=$4
rm -rf "$scratch"
for run in 1 2; do
    "$datagen" "$manifest" "$scratch/data$run" "$scratch/work$run"
    sh "$make_datafiles" "$manifest" "$scratch/data$run" "$scratch/work$run"
done
diff -r "$scratch/data1" "$scratch/data2"
echo "two runs gave identical trees"
rm -rf "$scratch"
