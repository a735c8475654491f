-- The LV2 in Ardour 7 as a user meets it: inserted on a track, its values as
-- Ardour reads them (the plug-in's defaults, not 0), a factory preset picked
-- from Ardour's own list, Mix automation played back, and a session saved and
-- reopened with every value where it was.
-- Run by ardour_lv2.sh: arg[1] the session folder, arg[2] "create", "reopen"
-- or "render" (a session of its own, bounced through the plug-in to a file).

local folder, phase = arg[1], arg[2]
local uri = "https://corvale.audio/plugins/spoolwane"
-- Ardour's labels (the ports' names) and the plug-in's defaults, plain units.
local defaults = { Wow = 15, Flutter = 10, Dropout = 0, Drive = 30, Profile = 0, Width = 100, Noise = 15,
                   ["Start/Stop"] = 1, Time = 1.5, Bias = 15, Crush = 0, Mix = 100, Output = 0 }
local preset = "Rewound VHS"
-- What the preset set, as Ardour read it after loading; the reopened session
-- must show the same.
local expectedFile = folder .. "/expected-values.txt"

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
-- For the render, the Dummy backend's inputs play sines at -18 dB.
if phase == "render" then
  assert (backend:set_device_name ("Sine Wave 1K, 1/3 Oct") == 0, "the Dummy backend has no sine input")
end
assert (AudioEngine:start (false) == 0, "the Dummy backend did not start")

-- The n-th control of the insert by its label: Ardour counts the plug-in's
-- control ports in port order, the latency output among them.
local function controls (insert)
  local found = {}
  for n = 0, 40 do
    -- Ardour refuses outputs (the latency) with an error.
    local ok, al, cl, pd = pcall (ARDOUR.LuaAPI.plugin_automation, insert, n)
    if ok and not al:isnil () and defaults[pd.label] ~= nil then
      found[pd.label] = { n = n, al = al, cl = cl }
    end
  end
  return found
end

local function value (insert, n)
  return ARDOUR.LuaAPI.get_plugin_insert_param (insert:to_plugininsert (), n, false)
end

local function report (insert, wanted, what)
  local wrong = 0
  local byLabel = controls (insert)
  for label, expected in pairs (wanted) do
    local c = byLabel[label]
    local v = c and value (insert, c.n) or nil
    if v == nil or math.abs (v - expected) > 1e-3 * math.max (1, math.abs (expected)) then
      print (string.format ("%s: %s is %s, expected %s", what, label, tostring (v), tostring (expected)))
      wrong = wrong + 1
    end
  end
  return wrong
end

-- The samples of a rendered WAV's first channel, as numbers in -1..1.
local function readLeft (path)
  local f = assert (io.open (path, "rb"))
  local data = f:read ("a")
  f:close ()
  local format, channels, bits
  local at = 13
  while at + 8 <= #data do
    local id, size = string.unpack ("<c4I4", data, at)
    if id == "fmt " then
      format, channels = string.unpack ("<I2I2", data, at + 8)
      bits = string.unpack ("<I2", data, at + 22)
      -- WAVE_FORMAT_EXTENSIBLE: the real format opens its sub-format GUID.
      if format == 0xFFFE then format = string.unpack ("<I2", data, at + 32) end
    elseif id == "data" then
      local samples, step = {}, channels * bits // 8
      for frame = at + 8, at + 8 + size - step, step do
        if format == 3 then
          samples[#samples + 1] = string.unpack ("<f", data, frame)
        else
          local v = string.unpack ("<i" .. (bits // 8), data, frame)
          samples[#samples + 1] = v / (1 << (bits - 1))
        end
      end
      return samples
    end
    at = at + 8 + size + size % 2
  end
  error ("no audio in " .. path)
end

-- How far a stretch is from a pure sine: a sine obeys
-- x[n+1] + x[n-1] = c x[n] with c = 2 cos(w); with c fitted to the stretch,
-- what is left over, against the level, is the tape's hiss, wobble and grit.
local function impurity (x, from, to)
  local cross, power = 0, 0
  for n = from + 1, to - 1 do
    cross = cross + x[n] * (x[n + 1] + x[n - 1])
    power = power + x[n] * x[n]
  end
  local c = cross / math.max (power, 1e-20)
  local residue = 0
  for n = from + 1, to - 1 do
    local r = x[n + 1] + x[n - 1] - c * x[n]
    residue = residue + r * r
  end
  return math.sqrt (residue / math.max (power, 1e-20))
end

if phase == "render" then
  local s = create_session (folder, "render", 48000)
  assert (s, "no session")
  local rate = s:nominal_sample_rate ()
  local tracks = s:new_audio_track (2, 2, nil, 1, "Tone", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local track = tracks:front ()

  -- 2.5 s of the backend's sine recorded onto the track.
  track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
  s:maybe_enable_record (false)
  ARDOUR.LuaAPI.usleep (200000)
  s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  for _ = 1, 1000 do
    if s:transport_sample () >= 2.5 * rate then break end
    ARDOUR.LuaAPI.usleep (10000)
  end
  s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (500000)
  track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
  assert (track:playlist ():n_regions () == 1, "nothing was recorded")

  local plugin = ARDOUR.LuaAPI.new_plugin (s, uri, ARDOUR.PluginType.LV2, "")
  assert (not plugin:isnil (), "the LV2 is not in Ardour's plug-in list")
  assert (track:to_route ():add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert the plug-in")
  -- A wet sound nobody could take for the tone: loud hiss, crushed bits.
  local byLabel = controls (plugin)
  for label, v in pairs ({ Noise = 100, Crush = 60, Flutter = 60 }) do
    ARDOUR.LuaAPI.set_plugin_insert_param (plugin:to_plugininsert (), byLabel[label].n, v)
  end
  local mix = byLabel["Mix"]
  mix.cl:add (Temporal.timepos_t (0), 100, false, false)
  mix.cl:add (Temporal.timepos_t (math.floor (0.99 * rate)), 100, false, false)
  mix.cl:add (Temporal.timepos_t (rate), 0, false, false)
  local p = plugin:to_plugininsert ():plugin (0)
  plugin:to_plugininsert ():to_automatable ():automation_control (
    Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, p:nth_parameter (mix.n, true)), false)
    :set_automation_state (ARDOUR.AutoState.Play)

  -- The track rendered through the plug-in into a file, as Ardour's
  -- "Bounce (with processing)" does. (Ardour 7.3's export, run headless,
  -- crashes in its own export graph now and then, so the test uses this.)
  local region = track:bounce_range (0, 2 * rate, ARDOUR.InterThreadInfo (), plugin, true, "render")
  assert (not region:isnil (), "the bounce failed")
  local x = readLeft (region:source (0):to_filesource ():path ())
  assert (#x >= 2 * rate - 1, "the render is " .. #x .. " samples long")
  -- The mix glide ends well within 0.1 s of the switch.
  local wet = impurity (x, math.floor (0.5 * rate), math.floor (0.98 * rate))
  local dry = impurity (x, math.floor (1.1 * rate), math.floor (1.95 * rate))
  print (string.format ("render: impurity %.2e before 1 s, %.2e after", wet, dry))
  -- Measured: about 0.5 wet, about 1e-3 dry (the 16-bit file).
  assert (wet > 0.1, "the render is not wet before 1 s")
  assert (dry < 5e-3, "the render is not dry after 1 s")
  print ("lv2 render: wet before 1 s, dry after")
  close_session ()
elseif phase == "create" then
  local s = create_session (folder, "lv2", 48000)
  assert (s, "no session")
  local tracks = s:new_audio_track (2, 2, nil, 1, "Tape", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local track = tracks:front ()
  local plugin = ARDOUR.LuaAPI.new_plugin (s, uri, ARDOUR.PluginType.LV2, "")
  assert (not plugin:isnil (), "the LV2 is not in Ardour's plug-in list")
  assert (track:to_route ():add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert the plug-in")
  ARDOUR.LuaAPI.usleep (200000)

  local wrong = report (plugin, defaults, "fresh")
  assert (wrong == 0, wrong .. " values are not the plug-in's defaults")
  local byLabel = controls (plugin)
  local count = 0
  for _ in pairs (byLabel) do count = count + 1 end
  assert (count == 13, "only " .. count .. " of the 13 parameters can be automated")

  -- A factory preset from Ardour's list.
  local p = plugin:to_plugininsert ():plugin (0)
  for _, name in ipairs ({ "Init", "Chewed Tape", "Studio Reel" }) do
    assert (p:preset_by_label (name), "Ardour does not list the preset " .. name)
  end
  local record = p:preset_by_label (preset)
  assert (record, "no preset " .. preset .. " in Ardour's list")
  assert (p:load_preset (record), "loading " .. preset .. " failed")
  ARDOUR.LuaAPI.usleep (200000)
  local expected, moved = {}, 0
  local out = io.open (expectedFile, "w")
  for label, c in pairs (byLabel) do
    expected[label] = value (plugin, c.n)
    out:write (label .. "=" .. tostring (expected[label]) .. "\n")
    if math.abs (expected[label] - defaults[label]) > 1e-3 then moved = moved + 1 end
  end
  out:close ()
  print ("preset " .. preset .. " moved " .. moved .. " values from their defaults")
  assert (moved >= 5, "the preset left the values at their defaults")
  s:set_dirty ()

  -- Mix automation: 100 % until 1.0 s, then 0 % (the last 10 ms ramp down).
  local mix = byLabel["Mix"]
  local rate = s:nominal_sample_rate ()
  mix.cl:add (Temporal.timepos_t (0), 100, false, false)
  mix.cl:add (Temporal.timepos_t (math.floor (0.99 * rate)), 100, false, false)
  mix.cl:add (Temporal.timepos_t (rate), 0, false, false)
  local control = plugin:to_plugininsert ():to_automatable ():automation_control (
    Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, p:nth_parameter (mix.n, true)), false)
  control:set_automation_state (ARDOUR.AutoState.Play)

  s:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (200000)
  s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  local before, after = nil, nil
  for _ = 1, 400 do
    ARDOUR.LuaAPI.usleep (10000)
    local t = s:transport_sample ()
    if t > 0.2 * rate and t < 0.8 * rate and before == nil then before = value (plugin, mix.n) end
    if t > 1.3 * rate then after = value (plugin, mix.n) break end
  end
  s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (200000)
  print (string.format ("mix automation: %s before 1 s, %s after", tostring (before), tostring (after)))
  assert (before ~= nil and math.abs (before - 100) < 1e-3, "Mix was not 100 % before 1 s")
  assert (after ~= nil and math.abs (after) < 1e-3, "Mix did not follow its automation to 0 %")
  control:set_automation_state (ARDOUR.AutoState.Off)
  ARDOUR.LuaAPI.set_plugin_insert_param (plugin:to_plugininsert (), mix.n, expected["Mix"])
  ARDOUR.LuaAPI.usleep (100000)

  wrong = report (plugin, expected, "preset")
  assert (wrong == 0, wrong .. " values do not hold the preset's")
  s:save_state ("", false, false, false, false, false)
  close_session ()
  print ("lv2 session: created")
else
  local s = load_session (folder, "lv2")
  assert (s, "the saved session does not open")
  ARDOUR.LuaAPI.usleep (300000)
  local track = s:route_by_name ("Tape")
  assert (not track:isnil (), "no track")
  local plugin = track:nth_plugin (0)
  assert (not plugin:isnil (), "the plug-in is gone")
  local expected = {}
  for line in io.lines (expectedFile) do
    local label, v = line:match ("^(.-)=(.*)$")
    expected[label] = tonumber (v)
  end
  local wrong = report (plugin, expected, "reopened")
  close_session ()
  assert (wrong == 0, wrong .. " values did not come back")
  print ("lv2 session: reopened with every value")
end
AudioEngine:stop (false)
