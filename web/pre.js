// Runs before the game starts: puts the record the last session kept in localStorage back where
// the settings store reads it (the game copies it there again after every save).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/save");
  var text = null;
  try {
    text = window.localStorage.getItem("varnetide-save");
  } catch (e) {
    console.error("varnetide: localStorage is not available, progress will not be kept: " + e);
  }
  if (text !== null) FS.writeFile("/save/settings.txt", text);
});
