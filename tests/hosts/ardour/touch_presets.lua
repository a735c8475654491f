-- A session as a producer builds it: three tracks with the plug-in on each,
-- every parameter's automation in Touch, the transport rolling, and factory
-- programs picked from the host's preset list on every instance in turn.
-- Ardour must survive, and must not record the programs as touches: a
-- program the host picks is not the user's gesture. Touch plays every lane
-- back while nobody touches it (an empty lane plays its default; Ardour
-- writes a guard point at each end when the transport starts), so there the
-- lanes decide the values. With the lanes switched Off, the transport still
-- rolling, every instance must end with its program's values in Ardour's view.
-- Run by ardour_touch_presets.sh, which passes the session folder.

local folder = arg[1]
-- Wow of each program, normalised as Ardour reports it (0..100 %).
local expectedWow = { ["Studio Reel"] = 0.04, ["Chewed Tape"] = 0.60, ["Rewound VHS"] = 0.35 }
local programs = { "Studio Reel", "Chewed Tape", "Rewound VHS" }

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:start (false) == 0, "the Dummy backend did not start")
local s = create_session (folder, "touch", 48000)
assert (s, "no session")

local inserts = {}
local lanes = {}
local tracks = s:new_audio_track (2, 2, nil, 3, "Tape", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for t in tracks:iter () do
  local plugin = ARDOUR.LuaAPI.new_plugin (s, "Corvale Umberine", ARDOUR.PluginType.VST3, "")
  assert (not plugin:isnil (), "Corvale Umberine is not in Ardour's VST3 index")
  assert (t:to_route ():add_processor_by_index (plugin, 0, nil, true) == 0, "cannot insert the plug-in")
  local insert = plugin:to_plugininsert ()
  local count = insert:plugin (0):parameter_count ()
  local touched = 0
  for i = 0, count - 1 do
    local parameter = Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i)
    local control = insert:to_automatable ():automation_control (parameter, false)
    if not control:isnil () then
      control:set_automation_state (ARDOUR.AutoState.Touch)
      table.insert (lanes, control)
      touched = touched + 1
    end
  end
  assert (touched >= 13, "only " .. touched .. " parameters can be automated")
  table.insert (inserts, insert)
end

s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (300000)
assert (s:transport_rolling (), "the transport does not roll")

-- What Ardour holds for the plug-in's "Wow": the plug-in's value in Ardour's
-- own view and the automation control it shows and records.
local function wowOf (insert)
  local plugin = insert:plugin (0)
  for i = 0, plugin:parameter_count () - 1 do
    -- Lua gets the call's reference arguments back in a table.
    local _, args = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
    if args[2].label == "Wow" then
      local value = ARDOUR.LuaAPI.get_plugin_insert_param (insert, i, false)
      local parameter = Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, i)
      local shown = insert:to_automatable ():automation_control (parameter, false):get_value ()
      return value, shown
    end
  end
  return nil, nil
end

local function loadPrograms (round)
  for index, insert in ipairs (inserts) do
    local name = programs[(round + index) % #programs + 1]
    local plugin = insert:plugin (0)
    local preset = plugin:preset_by_label (name)
    assert (preset, "no factory program " .. name)
    assert (plugin:load_preset (preset), "loading " .. name .. " failed")
    ARDOUR.LuaAPI.usleep (150000)
  end
end

-- What the lanes hold: a touch adds points, or changes their values.
local function laneSummary ()
  local points, sum = 0, 0
  for _, lane in ipairs (lanes) do
    for event in lane:alist ():events ():iter () do
      points = points + 1
      sum = sum + event.value
    end
  end
  return points, sum
end

local pointsBefore, sumBefore = laneSummary ()
for round = 1, 3 do
  loadPrograms (round)
end
local pointsAfter, sumAfter = laneSummary ()
print (string.format ("automation points: %d before the programs, %d after", pointsBefore, pointsAfter))
local recorded = pointsAfter ~= pointsBefore or math.abs (sumAfter - sumBefore) > 1e-6

for _, lane in ipairs (lanes) do
  lane:set_automation_state (ARDOUR.AutoState.Off)
end
loadPrograms (4)
-- Let the values the plug-in reported settle in the host's view.
ARDOUR.LuaAPI.usleep (500000)
local wrong = 0
for index, insert in ipairs (inserts) do
  local name = programs[(4 + index) % #programs + 1]
  local wow, shown = wowOf (insert)
  print (string.format ("instance %d: %s, Wow %s, shown %s", index, name, tostring (wow), tostring (shown)))
  if wow == nil or math.abs (wow - expectedWow[name]) > 1e-4 or math.abs (shown - expectedWow[name]) > 1e-4 then
    wrong = wrong + 1
  end
end

s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (200000)
s:save_state ("", false, false, false, false, false)
close_session ()
AudioEngine:stop (false)
assert (not recorded, "automation was recorded: the programs came back to Ardour as touches")
assert (wrong == 0, wrong .. " instances do not hold their program's values")
print ("touch presets: all instances kept their programs")
